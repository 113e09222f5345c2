#pragma once
// Leaving an online match: the exit and restart buttons, an opponent who leaves during the match (the
// player is told, then taken out too, without a result), and the next scene once the connection is closed.
#include <functional>
#include <string>

#include "net/room_service.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace bubbles {

class MultiplayerExitRoom : public platform::Component, public platform::IRoomServiceCallbacks {
  public:
    std::string _restartScene = "Matchmaking";
    std::string _menuScene = "Menu";
    bool _isRestart = false;
    bool _isPlaying = true;
    bool _isJoined = false;
    // Loads a scene by name, replacing the current one; unset: the scene manager directly.
    std::function<void(const std::string&)> loadScene;
    platform::RoomService* service = nullptr;
    // Shown when the opponent leaves during the match; the player goes on to the menu after
    // opponentLeftNoticeSec, or at once through its button (OnClickExitInGame).
    platform::Ref<platform::GameObject> opponentLeftNotice;
    float opponentLeftNoticeSec = 3.0f;
    // Called when the opponent has left during the match, before the notice shows.
    std::function<void()> onOpponentLeft;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnClickExit();
    void OnClickExitInGame();
    void OnClickRestart();
    void EndPlaying();

    void OnJoinedRoom() override;
    void OnPlayerLeftRoom(const platform::NetPlayer& player) override;
    void OnLeftRoom() override;
    void OnDisconnected(const std::string& reason) override;

  private:
    platform::RoomService& Service() const;
    // Leaves the room; without one (the connection went first), goes on to the next scene itself.
    void Leave();
    void LoadNext();
    platform::Routine TellThenLeave();
    platform::Subscription endGame_;
    bool registered_ = false;
    bool loaded_ = false;
};

}  // namespace bubbles
