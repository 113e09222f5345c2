#pragma once
// The arcade score: 0 when the arcade scene starts, +10 for every bubble that leaves the field.

namespace arcade {

class GameScore {
  public:
    static inline int Score = 0;
};

}  // namespace arcade
