/*
 * Lists the field's bubbles as unmarked, floods from row 0 marking whatever CheckNeighbor reaches,
 * then drops the bubbles still unmarked.
 */
#include "arcade/fall_ball_checker.h"

#include "arcade/game_field.h"

namespace arcade {

CheckStatus* FallBallChecker::StatusOf(const Bubble& bubble) {
    for (auto& [b, status] : _checkedBubbles)
        if (b.get() == &bubble) return &status;
    return nullptr;
}

void FallBallChecker::Check() {
    _checkedBubbles.clear();
    for (int y = 0; y < _gameField.Height(); ++y)
        for (int x = 0; x < _gameField.Width(); ++x)
            if (Bubble* b = _gameField.GetBubble({x, y}))
                _checkedBubbles.emplace_back(b, CheckStatus::Uncheck);
    for (int x = 0; x < _gameField.Width(); ++x)
        if (Bubble* b = _gameField.GetBubble({x, 0})) CheckNeighbor(*b);
    // A copy is walked because Dispose raises events, and a handler that ran Check again would
    // clear the list under the loop.
    const auto checked = _checkedBubbles;
    for (const auto& [b, status] : checked)
        if (status == CheckStatus::Uncheck && b.alive()) b->Dispose(true);
}

void FallBallChecker::CheckNeighbor(Bubble& bubble) {
    CheckStatus* status = StatusOf(bubble);
    // Stopping at a marked bubble ends the recursion; two neighbours would otherwise call each
    // other forever.
    if (!status || *status == CheckStatus::Available) return;
    *status = CheckStatus::Available;
    for (const Point offset : _neighbors)
        if (Bubble* n = _gameField.GetBubble(bubble.Position + offset)) CheckNeighbor(*n);
}

}  // namespace arcade
