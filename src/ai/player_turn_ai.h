#pragma once
// Whose turn it is in a match against the computer: the player starts, and every popped group, by
// either side, hands the turn over. The player's touch input is on exactly during the player's turn.
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/ref.h"

namespace bubbles {

class AgentAI;
class TapSystemAI;

class PlayerTurnAI : public platform::Component {
  public:
    // Class-wide, so it outlives the scene; every computer match sets it when its scene starts.
    static inline bool IsYourTurn = true;

    platform::Ref<TapSystemAI> _tapSystem;
    platform::Ref<AgentAI> _agentAi;

    void Start() override;

    // Finds the input and the computer player, starts with the player's turn and listens to the pops.
    void Initialization();
    // On every popping tap: the other side's turn.
    void ChangeTurn();

  private:
    platform::Subscription pops_;
};

}  // namespace bubbles
