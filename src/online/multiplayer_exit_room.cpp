#include "online/multiplayer_exit_room.h"

#include "match/bubble_global_game_state.h"
#include "online/online_comeback.h"
#include "platform/log.h"
#include "platform/scene_manager.h"
#include "platform/state_output.h"

namespace bubbles {

platform::RoomService& MultiplayerExitRoom::Service() const {
    return service ? *service : platform::RoomService::Shared();
}

void MultiplayerExitRoom::Awake() {
    _isPlaying = true;
    Service().AddCallbackTarget(this);
    registered_ = true;
}

void MultiplayerExitRoom::OnDestroy() {
    onOpponentLeft = nullptr;
    if (registered_) Service().RemoveCallbackTarget(this);
    registered_ = false;
}

void MultiplayerExitRoom::Start() {
    _isPlaying = true;
    _isJoined = false;
    if (BubbleGlobalGameState::Instance.alive())
        endGame_ =
            BubbleGlobalGameState::Instance->OnEndGame.Subscribe(this, &MultiplayerExitRoom::EndPlaying);
}

void MultiplayerExitRoom::EndPlaying() { _isPlaying = false; }

void MultiplayerExitRoom::OnClickExit() {
    if (_isJoined) Leave();
    _isRestart = false;
}

void MultiplayerExitRoom::OnClickExitInGame() { Leave(); }

void MultiplayerExitRoom::OnClickRestart() {
    _isRestart = true;
    Leave();
}

void MultiplayerExitRoom::Leave() {
    // Leaving on purpose: there is no place to come back to.
    RejoinTicket::Clear();
    if (Service().LeaveRoom()) return;
    // Not in a room any more: the disconnection handler would never run, so close and go on here.
    if (Service().NetworkClientState() != platform::ClientState::Disconnected && Service().Disconnect())
        return;
    LoadNext();
}

void MultiplayerExitRoom::OnJoinedRoom() {
    platform::Log("<color=orange>OnJoinedRoom</color>: OnJoinedRoom");
    _isJoined = true;
}

void MultiplayerExitRoom::OnPlayerLeftRoom(const platform::NetPlayer&) {
    platform::Log(std::string("<color=orange>MultiplayerExitRoom</color>: OnPlayerLeftRoom, _isPlaying: ") +
                  (_isPlaying ? "True" : "False"));
    if (!_isPlaying) return;
    _isPlaying = false;
    RejoinTicket::Clear();
    if (onOpponentLeft) onOpponentLeft();
    if (!opponentLeftNotice.alive()) {
        OnClickExitInGame();
        return;
    }
    opponentLeftNotice->SetActive(true);
    platform::StateOutput::Emit({{"event", "window"}, {"name", "OpponentLeft"}});
    StartRoutine(TellThenLeave());
}

platform::Routine MultiplayerExitRoom::TellThenLeave() {
    co_await platform::Wait(opponentLeftNoticeSec);
    OnClickExitInGame();
}

void MultiplayerExitRoom::OnLeftRoom() {
    platform::Log("<color=orange>MultiplayerExitRoom</color>: OnLeftRoom");
    Service().Disconnect();
}

void MultiplayerExitRoom::OnDisconnected(const std::string& reason) {
    platform::Log("<color=orange>MultiplayerExitRoom</color>: OnDisconnected");
    // The server stopped: its room is gone with it, so matchmaking looks for a new match elsewhere.
    if (platform::IsServerRestart(reason)) {
        platform::Log("The server is restarting; looking for a new match");
        RejoinTicket::Clear();
        _isRestart = true;
        return LoadNext();
    }
    // Lost in the middle of the match: the server keeps this player's place for a while, so matchmaking
    // connects again and takes it back instead of the menu.
    if (_isPlaying && RejoinTicket::Fresh()) {
        platform::Log("Connection lost during the match; trying to come back");
        _isRestart = true;
    }
    LoadNext();
}

void MultiplayerExitRoom::LoadNext() {
    if (loaded_) return;
    loaded_ = true;
    const std::string& next = _isRestart ? _restartScene : _menuScene;
    if (loadScene) {
        loadScene(next);
        return;
    }
    platform::SceneManager::LoadScene(next);
}

}  // namespace bubbles
