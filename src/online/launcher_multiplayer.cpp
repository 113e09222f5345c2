/*
 * Drives matchmaking through room service callbacks and timed routines that run side by side. A
 * connection leads to a random join, and a failed join to a new room for two. Polling routines
 * count the players in the room and lead to the game scene, while a separate countdown leads to
 * the computer match. The paths share leaving_, which must be set before a deliberate
 * disconnection so that OnDisconnected does not start a reconnect.
 */
#include "online/launcher_multiplayer.h"

#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene_manager.h"
#include "platform/time.h"

namespace bubbles {

platform::RoomService& LauncherMultiplayer::Service() const {
    return service ? *service : platform::RoomService::Shared();
}

void LauncherMultiplayer::Load(const std::string& scene) {
    leaving_ = true;
    if (loadScene) {
        loadScene(scene);
        return;
    }
    platform::SceneManager::LoadScene(scene);
}

void LauncherMultiplayer::Awake() {
    Service().SetAutomaticallySyncScene(false);
    Service().AddCallbackTarget(this);
    registered_ = true;
}

void LauncherMultiplayer::OnDestroy() {
    // The service was given a raw pointer to this component, so it has to be withdrawn before the
    // component is gone.
    if (registered_) Service().RemoveCallbackTarget(this);
    registered_ = false;
}

void LauncherMultiplayer::Start() {
    ConnectToRoomService();
    if (!_playerProfile) {
        _playerProfile.emplace();
        _playerProfile->Initialization();
    }
    // The upper bound is exclusive, so the default 20 becomes a whole number from 15 to 24
    // seconds.
    _joinAiSec += static_cast<float>(platform::Random::Range(-5, 5));
    StartRoutine(WaitingJoinAi());
}

void LauncherMultiplayer::Update() { _joinAiSec -= platform::Time::deltaTime(); }

void LauncherMultiplayer::ConnectToRoomService() {
    Service().SetGameVersion(_gameVersion);
    if (settings)
        Service().Connect(*settings);
    else
        Service().ConnectUsingSettings();
}

void LauncherMultiplayer::JoinRoom() {
    if (Service().IsConnectedAndReady()) Service().JoinRandomRoom();
}

void LauncherMultiplayer::OnConnected() { StartRoutine(TryJoinRoom()); }

platform::Routine LauncherMultiplayer::TryJoinRoom() {
    co_await platform::Wait(0.2f);
    // The socket opens before the server's welcome; a join sent before it would be refused.
    platform::RoomService* s = &Service();
    // A dropped connection also ends the wait, which could otherwise go on forever; JoinRoom
    // checks the state again and then does nothing.
    auto ready = platform::Until([s] { return s->IsConnectedAndReady() || !s->IsConnected(); });
    co_await ready;
    JoinRoom();
}

void LauncherMultiplayer::OnJoinRandomFailed(platform::FailureCode, const std::string&) {
    // The number has four digits, 1000 to 9999, and makes it unlikely that two players of the same
    // name ask for the same room.
    const std::string name = (_playerProfile ? _playerProfile->Name() : std::string(PlayerProfile::kGuest)) +
                             std::to_string(platform::Random::Range(1000, 10000));
    platform::RoomOptions options;
    options.MaxPlayers = 2;
    Service().CreateRoom(name, options);
}

void LauncherMultiplayer::OnCreateRoomFailed(platform::FailureCode, const std::string&) {
    Load(_menuScene);
    platform::Log("OnCreateRoomFailed");
}

void LauncherMultiplayer::OnConnectedToMaster() {
    platform::Log("OnConnectedToMaster");
    StartWaitingOpponents();
}

void LauncherMultiplayer::OnJoinedRoom() { StartWaitingOpponents(); }

void LauncherMultiplayer::OnPlayerLeftRoom(const platform::NetPlayer&) { platform::Log("Player Leave"); }

void LauncherMultiplayer::OnDisconnected(const std::string&) {
    if (!leaving_) StartRoutine(WaitingConnection());
}

// The id is kept so that WaitingJoinAi can stop a poll that is still running.
void LauncherMultiplayer::StartWaitingOpponents() { waiting_.push_back(StartRoutine(WaitingOpponents())); }

platform::Routine LauncherMultiplayer::WaitingOpponents() {
    co_await platform::Wait(1.0f);
    platform::RoomService* s = &Service();
    // OnConnectedToMaster starts this routine before a room is joined, so it holds here until
    // there is one to count.
    auto inRoom = platform::Until([s] { return s->InRoom(); });
    co_await inRoom;
    TryToLoadArena();
}

void LauncherMultiplayer::TryToLoadArena() {
    const platform::NetRoom* room = Service().CurrentRoom();
    if (room && room->PlayerCount() >= 2) {
        StartRoutine(StartGame());
        return;
    }
    // With fewer than two players a new routine takes over, which again waits a second before
    // counting.
    StartWaitingOpponents();
}

platform::Routine LauncherMultiplayer::StartGame() {
    co_await platform::Wait(1.0f);
    leaving_ = true;
    Service().SetCurrentRoomOpen(false);
    Load(_gameScene);
}

platform::Routine LauncherMultiplayer::WaitingJoinAi() {
    auto due = platform::Until([this] { return _joinAiSec < 0; });
    co_await due;
    // Stopped before the room is left, so that none of these polls goes on to count players once
    // the computer match is chosen.
    for (platform::RoutineId id : waiting_) StopRoutine(id);
    waiting_.clear();
    leaving_ = true;
    Service().LeaveRoom();
    platform::Log("WaitingJoinAi");
    co_await platform::Wait(1.0f);
    // The computer match needs no connection; closing it lets the next visit start afresh.
    Service().Disconnect();
    Load(_gameAiScene);
}

platform::Routine LauncherMultiplayer::WaitingConnection() {
    co_await platform::Wait(1.0f);
    ConnectToRoomService();
    co_await platform::Wait(2.0f);
    // Checked about three seconds after the loss: one before reconnecting and two for the attempt.
    // When it succeeds, OnConnected carries on with the join.
    if (!Service().IsConnected()) {
        Load(_menuScene);
        platform::LogError("Ошибка соединения! Проверьте доступ к интернету!");
    }
}

void LauncherMultiplayer::OnBackButtonClicked() {
    if (Service().InLobby()) Service().LeaveLobby();
    leaving_ = true;
    Service().Disconnect();
    Load(_menuScene);
}

}  // namespace bubbles
