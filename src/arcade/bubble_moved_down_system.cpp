#include "arcade/bubble_moved_down_system.h"

#include <algorithm>

#include "arcade/game_field.h"
#include "platform/time.h"

namespace arcade {

int StepsForPeriod(float seconds) {
    // The small tolerance keeps 5 / 0.02 from truncating to 249.
    return std::max(1, static_cast<int>(seconds / platform::Time::kFixedDeltaTime + 1e-3f));
}

BubbleMovedDownSystem::BubbleMovedDownSystem(float countForTickFormSeconds, GameField& gameField)
    : _countForTick(StepsForPeriod(countForTickFormSeconds)), _gameField(gameField) {}

void BubbleMovedDownSystem::Update() {
    if (!_isActivate) return;
    if (++_count < _countForTick) return;
    MoveBubbleDown();
    _count = 0;
}

void BubbleMovedDownSystem::MoveBubbleDown() {
    const int lastRow = _gameField.Height() - 1;
    for (int y = lastRow; y >= 0; --y) {
        for (int x = 0; x < _gameField.Width(); ++x) {
            Bubble* b = _gameField.GetBubble({x, y});
            if (!b) continue;
            // Rows are walked from the bottom, so the first bubble that cannot move comes before any
            // has moved: the field is left whole instead of bubbles sliding onto ones that stayed.
            if (y + 1 >= lastRow) {
                _gameField.CheckGameOver({x, y + 1});
                return;
            }
            b->SetNewPosition({x, y + 1});
        }
    }
}

}  // namespace arcade
