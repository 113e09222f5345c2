#pragma once
// The arcade's lander for a replay checked by its landing cells (app/cell_lander.h): a shot leaves the
// launcher unpushed and, at its frame, attaches at its cell as the flight poll would have attached it.
#include <string>

#include "app/cell_lander.h"
#include "app/throw_reach.h"
#include "platform/ref.h"

namespace arcade {
class GameController;
}

namespace app {

// The arcade's walls and shot, world units.
struct ArcadeShotGeometry {
    float wallLeft = 0.0f;  // the inner faces of the walls
    float wallRight = 0.0f;
    float topY = 0.0f;        // the lower edge of the top border
    float radius = 0.0f;      // the shot's collider
    float stepLength = 0.0f;  // how far a shot moves in one frame
};

class ArcadeCellLander : public CellLander {
  public:
    platform::Ref<arcade::GameController> controller;
    ArcadeShotGeometry geometry;

    void Start() override;

  protected:
    bool NewThrow(int& kind) override;
    std::string Land(const bubbles::ReplayLanding& landing, std::optional<std::uint64_t> flight) override;
    bool MatchEnded() const override;
    std::string EndMatch() override;
    // The attach that ends the match prints the end line at once.
    std::uint64_t EndingFrames() const override { return 0; }

  private:
    bool wasMoving_ = false;
};

// How a shot reaches a flight cell of the field as it is now: the lane from the launcher between the
// walls and the two things it can meet (0: a field bubble, 1: the top border).
struct ArcadeReach {
    ThrowLane lane;
    std::vector<ReachContact> contacts;
    ReachPoint targetCentre;
};
ArcadeReach ArcadeReachNow(const arcade::GameController& controller, const ArcadeShotGeometry& geometry,
                           ReachCell target);

}  // namespace app
