#pragma once
// Drives a tap game for tools: taps listed cells or plays the turn finder's moves, each only once the
// board has settled, and prints a state line per settled board and one at the end of the match.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"

namespace app {

class TapGameScriptDriver : public platform::Component {
  public:
    void SetTaps(std::vector<platform::Vec2Int> cells) { taps_ = std::move(cells); }
    void SetAutoplay(bool best) { autoplayBest_ = best; }
    // Ends the run when the match is over or the taps are used up on a settled board.
    bool quitWhenDone = true;
    // A match against an opponent: the player moves only while this holds (unset: always).
    std::function<bool()> mayMove;
    // The score the state lines print (unset: the single-player score).
    std::function<int()> score;
    // Prints the match's outcome instead of the single-player "end" line.
    std::function<void()> emitEnd;

    void Update() override;

  private:
    void EmitSettled();
    int CurrentScore() const;
    bool ended_ = false;
    bool wasSettled_ = false;
    // Frames to let an injected tap reach the tap system before settling is trusted again.
    int inputGraceFrames_ = 0;
    std::size_t nextTap_ = 0;
    std::vector<platform::Vec2Int> taps_;
    std::optional<bool> autoplayBest_;
    std::string lastLine_;
};

}  // namespace app
