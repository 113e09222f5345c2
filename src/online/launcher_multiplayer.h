#pragma once
// The first matchmaking flow: connect, join a random room or create one named after the player, poll the
// room once a second until it holds two players, and fall back to the computer after a jittered time
// that runs from the scene start.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "net/room_service.h"
#include "platform/game_object.h"
#include "platform/routine.h"
#include "profile/player_profile.h"

namespace bubbles {

class LauncherMultiplayer : public platform::Component, public platform::IRoomServiceCallbacks {
  public:
    std::string _gameVersion = "1";
    std::string _gameScene = "OnlineGame";
    std::string _gameAiScene = "AiGame";
    std::string _menuScene = "Menu";
    float _joinAiSec = 20.0f;
    std::optional<PlayerProfile> _playerProfile;
    std::optional<platform::RoomServiceSettings> settings;
    std::function<void(const std::string&)> loadScene;
    platform::RoomService* service = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void ConnectToRoomService();
    void JoinRoom();
    void TryToLoadArena();
    void OnBackButtonClicked();

    platform::Routine WaitingJoinAi();
    platform::Routine WaitingOpponents();
    platform::Routine StartGame();
    platform::Routine TryJoinRoom();
    platform::Routine WaitingConnection();

    void OnConnected() override;
    void OnConnectedToMaster() override;
    void OnJoinRandomFailed(platform::FailureCode code, const std::string& message) override;
    void OnCreateRoomFailed(platform::FailureCode code, const std::string& message) override;
    void OnJoinedRoom() override;
    void OnPlayerLeftRoom(const platform::NetPlayer& player) override;
    void OnDisconnected(const std::string& reason) override;

  private:
    platform::RoomService& Service() const;
    void Load(const std::string& scene);
    void StartWaitingOpponents();
    std::vector<platform::RoutineId> waiting_;
    bool registered_ = false;
    bool leaving_ = false;  // going to another scene: a disconnection then is expected
};

}  // namespace bubbles
