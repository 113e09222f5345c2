#pragma once
// The first seconds of an online match: an opponent that never builds the board (master side) or never
// sends one (the other side) may be a client that only holds rooms. After `greetingSec` without a ready
// match the room is left and matchmaking starts again, opening a room of its own that time rather than
// landing in the same silent room; no result is recorded.
#include <functional>

#include "platform/game_object.h"
#include "platform/routine.h"

namespace bubbles {

class OpponentSilenceWatch : public platform::Component {
  public:
    float greetingSec = 6.0f;  // the match data's boardWaitSec
    // Leaves the room and goes back to matchmaking.
    std::function<void()> giveUp;

    void Start() override;

    // True once after a give-up: the next matchmaking creates a room instead of joining a random one.
    static bool TakeCreateInstead();

  private:
    platform::Routine Watch();
    static inline bool createInstead_ = false;
};

}  // namespace bubbles
