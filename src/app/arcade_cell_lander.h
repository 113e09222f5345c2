#pragma once
// The arcade's lander for a replay checked by its landing cells (app/cell_lander.h): a shot leaves the
// launcher unpushed and, at its frame, attaches at its cell as the flight poll would have attached it.
#include <optional>
#include <string>
#include <vector>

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

// Which cells of the field hold a bubble, column by column (X * height + Y).
struct ArcadeCells {
    int width = 0;
    int height = 0;
    std::vector<char> held;
    bool At(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && held[static_cast<size_t>(x * height + y)];
    }
    bool operator==(const ArcadeCells&) const = default;
};
ArcadeCells ArcadeCellsNow(const arcade::GameController& controller);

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
    // Whether an aim reaches the flight cell through the field as it is now or as it was when the shot
    // left (a descent meanwhile may have brought the field onto the shot).
    bool Reaches(ReachCell target, std::optional<std::uint64_t> flight) const;

    bool wasMoving_ = false;
    ArcadeCells atThrow_;
};

// How a shot reaches a flight cell of a field (the scene's, holding these cells): the lane from the
// launcher between the walls and the two things it can meet (0: a field bubble, 1: the top border).
struct ArcadeReach {
    ThrowLane lane;
    std::vector<ReachContact> contacts;
    ReachPoint targetCentre;
};
ArcadeReach ArcadeReachOn(const arcade::GameController& controller, const ArcadeShotGeometry& geometry,
                          const ArcadeCells& cells, ReachCell target);

}  // namespace app
