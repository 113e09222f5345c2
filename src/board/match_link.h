#pragma once
// What the board needs of the match above it: the destroyer, the motion starter and the end-of-match
// reset listen to the end of the match, and a pop adds to the match's score. The match state and the
// score provide them when they claim their scene.
#include "platform/event.h"
#include "platform/provided.h"

namespace bubbles {

class IMatchScore {
  public:
    virtual int Score() const = 0;
    virtual void SetScore(int value) = 0;

  protected:
    ~IMatchScore() = default;
};

struct MatchLink {
    // The scene's end-of-match event.
    static inline platform::Provided<platform::Event> endGame;
    static inline platform::Provided<IMatchScore> score;
};

}  // namespace bubbles
