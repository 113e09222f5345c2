#pragma once
// Coming back to an online match: the server keeps a dropped player's place for a while and hands each
// member a token for it. The token is kept in the protected credential store with the last moment the
// match was seen alive, so a restarted game (or this one, once the network is back) can take the place
// again; the other device then sends the board, the turn and both scores.
#include <functional>
#include <optional>
#include <string>

#include "net/room_service.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace platform {
class NetworkView;
class UIText;
}  // namespace platform

namespace bubbles {

// The stored place of this device in a running match.
struct RejoinTicket {
    static constexpr int kKeepSec = 60;
    // Stores the token the server sent for this device's place.
    static void Store(const std::string& token);
    // The match is still running here: the place is worth taking back for kKeepSec from now.
    static void Touch();
    // The token when a match was seen alive less than kKeepSec ago.
    static std::optional<std::string> Fresh();
    static void Clear();
    // The rejoin room name the server understands.
    static std::string RoomName(const std::string& token) { return "rejoin:" + token; }
    // Set by matchmaking when it took a kept place back; read by the match scene.
    static inline bool rejoining = false;
};

// Listens for the server's token; lives in every scene that is in a room (matchmaking, the match).
class RejoinTokenKeeper : public platform::Component {
  public:
    platform::RoomService* service = nullptr;
    void Awake() override;
    void OnDestroy() override;

  private:
    int token_ = 0;
};

// In the match scene: keeps the ticket fresh, answers the other device's request for the match state,
// takes the state after coming back, and shows "Opponent reconnecting..." while the other one is away.
class OnlineComeback : public platform::Component {
  public:
    platform::Ref<platform::GameObject> awayNotice;
    platform::Ref<platform::UIText> awayCountdown;
    // Called when the opponent drops (true) and when they are back or gone for good (false).
    std::function<void(bool away)> onAwayChanged;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

    void RequestState();
    void SendState();
    void TakeState(const std::string& board, int rows, int columns, int yourTurn, int yourScore, int myScore,
                   int moves);
    // Nothing to come back to any more (the match ended here, or this player left).
    void Forget();

    bool OpponentAway() const { return away_; }

  private:
    void SetAway(bool away);
    platform::Ref<platform::NetworkView> view_;
    bool away_ = false;
    // After the opponent is back: how long the away state still holds while their request for the
    // match state is on its way.
    static constexpr float kBackWaitSec = 5.0f;
    float backWaitLeft_ = 0.0f;
    std::vector<int> serverCalls_;
    platform::RoomService* service_ = nullptr;
    float awayLeft_ = 0.0f;
    float touchIn_ = 0.0f;
    bool forgotten_ = false;
};

}  // namespace bubbles
