#pragma once
// The match rule: a placed bubble and every bubble of its kind joined to it through the four sides;
// three or more leave the field. And the bomb's blast square.
#include <set>
#include <vector>

#include "arcade/bubble.h"
#include "arcade/point.h"

namespace arcade {

class GameField;

class BallDestroyChecker {
  public:
    explicit BallDestroyChecker(GameField& gameField) : _gameField(gameField) {}

    // True when the group of bubble has more than two members; destroyedBubbles is then that group
    // (depth-first from bubble), otherwise empty.
    bool CheckDestroy(Bubble& bubble, std::vector<Bubble*>& destroyedBubbles);
    std::vector<Bubble*> GetRightNeighbor(Bubble& bubble);
    // Every bubble in columns X - radius ... X + radius - 1 and rows Y - radius ... Y + radius - 1,
    // column by column, top to bottom.
    std::vector<Bubble*> GetBoomGroup(Point position, int radius) const;

  private:
    GameField& _gameField;
    const std::vector<Point> _neighbors = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
    std::set<const Bubble*> _findNeighbor;
};

}  // namespace arcade
