#pragma once
// What the multiplayer recorder needs of the games above it: the player's own score in a match against
// an opponent. The online match's and the computer match's score holders provide it when they claim
// their scene.
#include "platform/provided.h"

namespace bubbles {

class IPlayerMatchScore {
  public:
    // The player's own points in this match.
    virtual int PlayerMatchScore() const = 0;

  protected:
    ~IPlayerMatchScore() = default;
};

struct MultiplayerScoreLink {
    static inline platform::Provided<IPlayerMatchScore> online;
    static inline platform::Provided<IPlayerMatchScore> computer;
};

}  // namespace bubbles
