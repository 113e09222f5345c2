#pragma once
// Whose turn it is in an online match: the master client moves first, and every group popped by the
// player whose turn it is flips the turn on both devices.
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/ref.h"

namespace platform {
class NetworkView;
}

namespace bubbles {

class TapSystemOnline;

class PlayerTurnController : public platform::Component {
  public:
    // True while it is this device's player's turn.
    static inline bool IsYourTurn = false;

    platform::Ref<TapSystemOnline> tapSystem;
    // Raised after every flip of the turn.
    platform::Event OnTurnChanged;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Initialization();
    // On every popping tap on this board: the mover announces the turn change to both devices.
    void Turn();
    // Remote operation: flips the turn.
    void ChangeTurn();
    // Turns the input on exactly when it is this device's turn and no turn change of ours is on its way.
    void RefreshInput();
    // While held (a window over the board) the input stays off whatever the turn.
    void Hold(bool held);
    // The turn once the calls this device sent have arrived: a turn change sent and not yet come back
    // counts as made.
    bool TurnAfterSentCalls() const { return IsYourTurn && !turnPassing_; }

  private:
    platform::Ref<platform::NetworkView> view_;
    // This device sent a turn change that has not come back yet: its input stays off meanwhile.
    bool turnPassing_ = false;
    bool held_ = false;
};

}  // namespace bubbles
