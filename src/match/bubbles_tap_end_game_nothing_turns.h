#pragma once
// Ends a tap match once a second check finds a settled board without any group that can be popped.
#include "platform/game_object.h"
#include "platform/routine.h"

namespace bubbles {

class BubblesTapEndGameNothingTurns : public platform::Component {
  public:
    void Start() override;

    // Logs and ends the match.
    void EndGame();
    platform::Routine WaitingStartGame();
    platform::Routine CheckCountTurns();
};

}  // namespace bubbles
