#pragma once
// Drives a gun game for tools: throws at listed release points, each once the board is at rest, and
// prints the board's grid, every landing, every descent step and the end, one JSON object a line.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"

namespace app {

class GunGameScriptDriver : public platform::Component {
  public:
    void SetAims(std::vector<platform::Vec2> aims) { aims_ = std::move(aims); }
    // Ends the run at the end of the match, or when the aims are used up and the board is at rest.
    bool quitWhenDone = true;

    void Update() override;

  private:
    void EmitLanding();
    void Throw(platform::Vec2 aim);

    bool gridSent_ = false;
    bool ended_ = false;
    bool waitingLanding_ = false;
    int emittedLandings_ = 0;
    int steps_ = 0;
    bool descentPending_ = false;
    std::string descentBefore_;
    std::optional<platform::Vec2Int> previewed_;
    std::size_t nextAim_ = 0;
    std::vector<platform::Vec2> aims_;
};

// The board as the scene holds it (every cell re-read by a point query), without touching the matrix.
std::string SceneBoardText();

}  // namespace app
