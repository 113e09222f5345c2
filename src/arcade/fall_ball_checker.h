#pragma once
// The floating rule: every bubble with no path through the four sides to row 0 leaves the field.
#include <utility>
#include <vector>

#include "arcade/bubble.h"
#include "arcade/check_status.h"
#include "arcade/point.h"

namespace arcade {

class GameField;

class FallBallChecker {
  public:
    explicit FallBallChecker(GameField& gameField) : _gameField(gameField) {}

    // Drops (disposes) every bubble no longer held from row 0, in row order.
    void Check();
    void CheckNeighbor(Bubble& bubble);

  private:
    CheckStatus* StatusOf(const Bubble& bubble);

    GameField& _gameField;
    const std::vector<Point> _neighbors = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    // In the order the bubbles were entered (rows, then columns).
    std::vector<std::pair<BubbleRef, CheckStatus>> _checkedBubbles;
};

}  // namespace arcade
