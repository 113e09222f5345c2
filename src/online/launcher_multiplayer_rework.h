#pragma once
// The matchmaking flow of the menu's "Online" entry: connect, join a random room or create "Room " plus
// a number, then wait a fixed time for an opponent and start the online match with two players, or the
// computer match when nobody came.
#include <functional>
#include <optional>
#include <string>

#include "net/room_service.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "profile/player_profile.h"

namespace bubbles {

class LauncherMultiplayerRework : public platform::Component, public platform::IRoomServiceCallbacks {
  public:
    // The connection to the room service's master server is up.
    static inline bool isConnected = false;

    std::string SceneAI = "AiGame";
    std::string SceneMultiplayer = "OnlineGame";
    float _waitingTime = 20.0f;
    std::optional<PlayerProfile> _playerProfile;
    // Where to connect; unset: the stored settings (with the embedded server as fallback).
    std::optional<platform::RoomServiceSettings> settings;
    // Loads a scene by name; unset: the scene manager directly.
    std::function<void(const std::string&)> loadScene;
    // Shown (and hiddenWhileComputer hidden) for computerNoticeSec before the computer match loads, so
    // the player knows who they play.
    platform::Ref<platform::GameObject> computerNotice, hiddenWhileComputer;
    float computerNoticeSec = 2.5f;
    // The service to use; the shared one when null. It must outlive the component.
    platform::RoomService* service = nullptr;

    void Awake() override;
    void OnDestroy() override;

    void OnLoginButtonClicked();
    void OnJoinRandomRoomButtonClicked();
    void OnRoomListButtonClicked();
    void OnBackButtonClicked();
    void OnLeaveGameButtonClicked();
    void OnStartGameButtonClicked();
    void OnStartGameWithAiClicked();
    void SetActivePanel();
    // The current room holds exactly two players.
    bool CheckLobby() const;

    platform::Routine TryConnect();
    platform::Routine TimeTick();
    platform::Routine StartComputerMatch();
    // After the server went away for a restart: connect again after a pause (a few times at most).
    platform::Routine ConnectAgain(float afterSec);

    // Room service events.
    void OnConnectedToMaster() override;
    void OnJoinRandomFailed(platform::FailureCode code, const std::string& message) override;
    void OnCreateRoomFailed(platform::FailureCode code, const std::string& message) override;
    void OnJoinRoomFailed(platform::FailureCode code, const std::string& message) override;
    void OnJoinedRoom() override;
    void OnLeftRoom() override;
    void OnLeftLobby() override;
    void OnPlayerEnteredRoom(const platform::NetPlayer& player) override;
    void OnPlayerLeftRoom(const platform::NetPlayer& player) override;
    void OnDisconnected(const std::string& reason) override;

    // "Room " followed by a number from 1000 to 9999.
    static std::string NewRoomName();

  private:
    platform::RoomService& Service() const;
    void Load(const std::string& scene);
    bool registered_ = false;
    bool rejoinAttempt_ = false;
    int reconnects_ = 0;  // since the server said it was restarting
};

}  // namespace bubbles
