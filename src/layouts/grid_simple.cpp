/*
 * Fills rows downwards from a start point with bubbles made from drawn templates, every second row
 * moved half a cell. A cell whose draw gives no usable template stays empty. Single rows are added
 * at the start height, and two flags carry their alternation from call to call.
 */
#include "layouts/grid_simple.h"

#include <string>

#include "board/bubble_behaviour.h"
#include "platform/world.h"

namespace bubbles {

void GridSimple::GenerateGrid(const TemplateList& bubbles, int rows, int columns, float offX, float offY,
                              platform::Vec2 startPos) {
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            float x = startPos.x + static_cast<float>(j) * offX;
            // With offX 1 and startPos.x 0, column 2 lies at 2 in row 0 and at 2.5 in row 1.
            if (i % 2 == 1) x += offX / 2.0f;
            const float y = startPos.y - static_cast<float>(i) * offY;
            const int t = DrawTemplateIndex(bubbles);
            if (t < 0 || !bubbles[static_cast<size_t>(t)]) continue;
            platform::World::Get().Instantiate(bubbles[static_cast<size_t>(t)], {x, y}, nullptr,
                                               std::to_string(i) + "-" + std::to_string(j));
        }
    }
}

void GridSimple::GenerateOneLine(const TemplateList& bubbles, int rows, int columns, float offX, float,
                                 platform::Vec2 startPos) {
    // Only the first call looks at rows: 11 starts shifted, 10 does not. After that each call
    // flips the side, even when no bubble was placed.
    if (!isNoFirst) {
        isRightOffset = rows % 2 == 1;
        isNoFirst = true;
    }
    for (int a = 0; a < columns; ++a) {
        const float x = startPos.x + (isRightOffset ? offX / 2.0f : 0.0f) + static_cast<float>(a) * offX;
        const int t = DrawTemplateIndex(bubbles);
        if (t < 0 || !bubbles[static_cast<size_t>(t)]) continue;
        platform::GameObject& o = platform::World::Get().Instantiate(
            bubbles[static_cast<size_t>(t)], {x, startPos.y}, nullptr, "0-" + std::to_string(a));
        if (auto* b = o.GetComponent<BubbleBehaviour>()) b->SetIsMoving(false);
    }
    isRightOffset = !isRightOffset;
}

}  // namespace bubbles
