#pragma once
// A match score of the player against an opponent (online or the computer). The multiplayer recorder
// finds the holders through the two class-wide slots, so it needs neither the online nor the computer
// match code.
#include "platform/game_object.h"
#include "platform/ref.h"

namespace bubbles {

class MultiplayerScoreHolder : public platform::Component {
  public:
    // The online match's score holder, set by it when it becomes its scene's instance.
    static inline platform::Ref<MultiplayerScoreHolder> OnlineInstance;
    // The computer match's score holder, likewise.
    static inline platform::Ref<MultiplayerScoreHolder> ComputerInstance;

    // The player's own points in this match.
    virtual int PlayerMatchScore() const = 0;
};

}  // namespace bubbles
