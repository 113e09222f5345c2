#pragma once
// What the arcade recorder needs of the arcade shooter above it: the arcade match's own end event and its
// score. The arcade scene provides them when it claims its scene.
#include "platform/event.h"
#include "platform/provided.h"

namespace bubbles {

class IArcadeResult {
  public:
    // Raised when the arcade match ends.
    virtual platform::Event& ArcadeEndGame() = 0;
    virtual int ArcadeScore() const = 0;

  protected:
    ~IArcadeResult() = default;
};

struct ArcadeResultLink {
    static inline platform::Provided<IArcadeResult> result;
};

}  // namespace bubbles
