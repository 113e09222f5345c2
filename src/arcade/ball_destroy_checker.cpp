/*
 * Works out which bubbles a shot takes away and leaves removing them to the caller. A match is a
 * recursive flood fill that shares one visited set; a blast is a plain scan of a square.
 */
#include "arcade/ball_destroy_checker.h"

#include "arcade/game_field.h"

namespace arcade {

bool BallDestroyChecker::CheckDestroy(Bubble& bubble, std::vector<Bubble*>& destroyedBubbles) {
    // Marks left from an earlier check would make the group come back empty or cut short.
    _findNeighbor.clear();
    std::vector<Bubble*> group = GetRightNeighbor(bubble);
    if (group.size() >= 3)
        destroyedBubbles = std::move(group);
    else
        destroyedBubbles.clear();
    return destroyedBubbles.size() > 2;
}

std::vector<Bubble*> BallDestroyChecker::GetRightNeighbor(Bubble& bubble) {
    // Stops two neighbours from calling each other endlessly and lists each bubble once.
    if (_findNeighbor.contains(&bubble)) return {};
    std::vector<Bubble*> list{&bubble};
    _findNeighbor.insert(&bubble);
    for (const Point offset : _neighbors) {
        Bubble* n = _gameField.GetBubble(bubble.Position + offset);
        if (!n || n->BubbleType != bubble.BubbleType) continue;
        std::vector<Bubble*> more = GetRightNeighbor(*n);
        list.insert(list.end(), more.begin(), more.end());
    }
    return list;
}

std::vector<Bubble*> BallDestroyChecker::GetBoomGroup(Point position, int radius) const {
    std::vector<Bubble*> out;
    // The upper bound is exclusive: radius 2 around X = 3 covers columns 1 to 4.
    for (int x = position.X - radius; x < position.X + radius; ++x)
        for (int y = position.Y - radius; y < position.Y + radius; ++y)
            if (Bubble* b = _gameField.GetBubble({x, y})) out.push_back(b);
    return out;
}

}  // namespace arcade
