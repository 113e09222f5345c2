#include "online/launcher_multiplayer_rework.h"

#include "online/online_comeback.h"
#include "online/opponent_silence_watch.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene_manager.h"

namespace bubbles {

namespace {
void Trace(const char* what) {
    platform::Log(std::string("<color=Yellow>MultiplayerRework</color>: ") + what);
}
}  // namespace

platform::RoomService& LauncherMultiplayerRework::Service() const {
    return service ? *service : platform::RoomService::Shared();
}

void LauncherMultiplayerRework::Awake() {
    if (!_playerProfile) {
        _playerProfile.emplace();
        _playerProfile->Initialization();
    }
    Service().SetAutomaticallySyncScene(false);
    Service().AddCallbackTarget(this);
    registered_ = true;
    StartRoutine(TryConnect());
}

void LauncherMultiplayerRework::OnDestroy() {
    if (registered_) Service().RemoveCallbackTarget(this);
    registered_ = false;
}

std::string LauncherMultiplayerRework::NewRoomName() {
    return "Room " + std::to_string(platform::Random::Range(1000, 10000));
}

void LauncherMultiplayerRework::Load(const std::string& scene) {
    if (loadScene) {
        loadScene(scene);
        return;
    }
    platform::SceneManager::LoadScene(scene);
}

platform::Routine LauncherMultiplayerRework::TryConnect() {
    // A connection left from an earlier visit (a computer match started from a room) is closed first,
    // so that this visit gets a fresh room.
    if (Service().NetworkClientState() != platform::ClientState::Disconnected) Service().Disconnect();
    co_await platform::Wait(0.2f);
    platform::RoomService* s = &Service();
    auto closed =
        platform::Until([s] { return s->NetworkClientState() == platform::ClientState::Disconnected; });
    co_await closed;
    OnLoginButtonClicked();
}

void LauncherMultiplayerRework::OnLoginButtonClicked() {
    Trace("OnLoginButtonClicked");
    if (_playerProfile) Service().SetNickName(_playerProfile->Name() + _playerProfile->Id());
    if (settings)
        Service().Connect(*settings);
    else
        Service().ConnectUsingSettings();
}

platform::Routine LauncherMultiplayerRework::ConnectAgain(float afterSec) {
    co_await platform::Wait(afterSec);
    OnLoginButtonClicked();
}

void LauncherMultiplayerRework::OnConnectedToMaster() {
    Trace("OnConnectedToMaster");
    isConnected = true;
    reconnects_ = 0;
    RejoinTicket::rejoining = false;
    // A match this device dropped out of less than a minute ago keeps its place: take it back first.
    if (const auto token = RejoinTicket::Fresh()) {
        rejoinAttempt_ = true;
        if (Service().JoinRoom(RejoinTicket::RoomName(*token))) return;
        rejoinAttempt_ = false;
    }
    OnJoinRandomRoomButtonClicked();
}

void LauncherMultiplayerRework::OnJoinRandomRoomButtonClicked() {
    Trace("OnJoinRandomRoomButtonClicked");
    // The last room's opponent stayed silent: a random join could land in that room again.
    if (OpponentSilenceWatch::TakeCreateInstead())
        return OnJoinRandomFailed(platform::FailureCode::NoMatchFound, "");
    Service().JoinRandomRoom();
}

void LauncherMultiplayerRework::OnJoinRandomFailed(platform::FailureCode, const std::string&) {
    Trace("OnJoinRandomFailed");
    platform::RoomOptions options;
    options.MaxPlayers = 2;
    Service().CreateRoom(NewRoomName(), options);
}

void LauncherMultiplayerRework::OnCreateRoomFailed(platform::FailureCode code, const std::string&) {
    Trace("OnCreateRoomFailed");
    // Another player took the drawn name a moment earlier: without a new try this player would sit
    // without a room for good. Looking again finds that room, or opens one under a new name.
    if (code == platform::FailureCode::RoomExists) OnJoinRandomRoomButtonClicked();
}

void LauncherMultiplayerRework::OnJoinRoomFailed(platform::FailureCode, const std::string&) {
    Trace("OnJoinRoomFailed");
    if (!rejoinAttempt_) return;
    // The place is gone (the time was up, or the match is over): an ordinary search instead.
    rejoinAttempt_ = false;
    RejoinTicket::Clear();
    OnJoinRandomRoomButtonClicked();
}

void LauncherMultiplayerRework::OnJoinedRoom() {
    Trace("OnJoinedRoom");
    if (rejoinAttempt_) {
        rejoinAttempt_ = false;
        RejoinTicket::rejoining = true;
        Load(SceneMultiplayer);
        return;
    }
    StartRoutine(TimeTick());
}

void LauncherMultiplayerRework::OnLeftRoom() {
    Trace("OnLeftRoom");
    Service().Disconnect();
}

void LauncherMultiplayerRework::OnLeftLobby() { Trace("OnLeftLobby"); }

void LauncherMultiplayerRework::OnPlayerEnteredRoom(const platform::NetPlayer&) {
    Trace("OnPlayerEnteredRoom");
}

void LauncherMultiplayerRework::OnPlayerLeftRoom(const platform::NetPlayer&) { Trace("OnPlayerLeftRoom"); }

void LauncherMultiplayerRework::OnDisconnected(const std::string& reason) {
    isConnected = false;
    // A server going away for a restart is no lost connection: another node (or the same one, back) takes
    // the player. A node still draining refuses the first tries, so they wait longer each time.
    constexpr int kMostReconnects = 4;
    if (!platform::IsServerRestart(reason) && reconnects_ == 0) return;
    if (reconnects_ >= kMostReconnects) {
        reconnects_ = 0;
        return;
    }
    Trace("server restarting; connecting again");
    StartRoutine(ConnectAgain(static_cast<float>(1 << reconnects_)));
    ++reconnects_;
}

void LauncherMultiplayerRework::OnBackButtonClicked() {
    Trace("OnBackButtonClicked");
    if (Service().InLobby()) Service().LeaveLobby();
}

void LauncherMultiplayerRework::OnRoomListButtonClicked() {
    Trace("OnRoomListButtonClicked");
    if (!Service().InLobby()) Service().JoinLobby();
}

void LauncherMultiplayerRework::OnLeaveGameButtonClicked() {
    Trace("OnLeaveGameButtonClicked");
    Service().LeaveRoom();
}

void LauncherMultiplayerRework::OnStartGameButtonClicked() {
    Trace("OnStartGameButtonClicked");
    if (!Service().CurrentRoom()) return;
    Service().SetCurrentRoomOpen(false);
    Service().SetCurrentRoomVisible(false);
    Load(SceneMultiplayer);
}

void LauncherMultiplayerRework::OnStartGameWithAiClicked() {
    Trace("OnStartGameWithAiClicked");
    if (!Service().CurrentRoom()) return;
    Service().SetCurrentRoomOpen(false);
    Service().SetCurrentRoomVisible(false);
    // The computer match needs no room: leaving it now frees the place and lets the next visit connect.
    Service().Disconnect();
    StartRoutine(StartComputerMatch());
}

platform::Routine LauncherMultiplayerRework::StartComputerMatch() {
    if (computerNotice.alive()) {
        computerNotice->SetActive(true);
        if (hiddenWhileComputer.alive()) hiddenWhileComputer->SetActive(false);
        co_await platform::Wait(computerNoticeSec);
    }
    Load(SceneAI);
}

void LauncherMultiplayerRework::SetActivePanel() { Trace("SetActivePanel"); }

bool LauncherMultiplayerRework::CheckLobby() const {
    const platform::NetRoom* room = Service().CurrentRoom();
    return room && room->PlayerCount() == 2;
}

platform::Routine LauncherMultiplayerRework::TimeTick() {
    float t = _waitingTime;
    while (true) {
        if (t < 0) {
            OnStartGameWithAiClicked();
            co_return;
        }
        co_await platform::Wait(1.0f);
        t -= 1.0f;
        if (!Service().CurrentRoom()) co_return;
        if (CheckLobby()) {
            OnStartGameButtonClicked();
            co_return;
        }
    }
}

}  // namespace bubbles
