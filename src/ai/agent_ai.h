#pragma once
// The computer player: after a think time it taps a group twice through the tap controller (select, then
// pop). Usually a largest group, one time in ten any group that may be popped. Thinks longer as the
// match goes on.
#include <cstdint>

#include "platform/game_object.h"
#include "platform/routine.h"

namespace bubbles {

class AgentAI : public platform::Component {
  public:
    // Base think time before each move, seconds (0 ... 10).
    float _timeForTurn = 1.0f;
    // Extra think time per ten counted turns, seconds (0 ... 5).
    float _timeAddForTenTurns = 0.5f;
    // A think time is drawn uniformly within this many seconds around the schedule (0 ... 2).
    float _timeOffSetForTurn = 0.0f;
    // Turn changes counted so far, by either side.
    std::int32_t _turns = -1;

    void Start() override;

    void Initialization();
    void IncTurnAI() { ++_turns; }
    // The scheduled think time now: _timeForTurn + _timeAddForTenTurns * 0.1 * _turns.
    float CalculateTimeTurn() const;
    platform::Routine MakeTurn();

    // While held (the settings window is open) the computer makes no tap.
    void Hold(bool held) { held_ = held; }

  private:
    platform::Routine StartAfterDelay();
    bool held_ = false;
};

}  // namespace bubbles
