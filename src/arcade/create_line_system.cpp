#include "arcade/create_line_system.h"

#include "arcade/bubble_generator.h"
#include "arcade/bubble_moved_down_system.h"
#include "arcade/game_field.h"
#include "platform/world.h"

namespace arcade {

CreateLineSystem::CreateLineSystem(float countForTick, GameField& gameField, BubbleGenerator& bubbleGenerator)
    : _countForTick(StepsForPeriod(countForTick)), _gameField(gameField), _bubbleGenerator(bubbleGenerator) {}

void CreateLineSystem::Update() {
    if (!_isEnable) return;
    if (++_count < _countForTick) return;
    CreateLine();
    _count = 0;
}

void CreateLineSystem::CreateLine() {
    for (int x = 0; x < _gameField.Width(); ++x) {
        Bubble* b = _bubbleGenerator.GetBubble();
        if (!b) continue;
        _gameField.SetBubble({x, 0}, b, false);
        // A column full to the last row takes nothing; the new bubble goes before it is ever drawn.
        if (!_gameField.Holds(*b)) platform::Destroy(&b->gameObject());
    }
}

}  // namespace arcade
