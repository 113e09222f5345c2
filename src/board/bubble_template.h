#pragma once
// Builds the object template of a board bubble: the bubble component with its kind, a static trigger
// circle for the point queries, and the visual child with the picture, the figure's pop and the
// selection highlight.
#include <vector>

#include "platform/game_object.h"
#include "platform/image.h"
#include "platform/math.h"

namespace bubbles {

struct BubbleTemplateDef {
    int kind = 0;                  // BubbleGroup; equals the template's index in its preset
    float pictureSize = 0.6f;      // world units the bubble picture spans
    float colliderRadius = 0.29f;  // world units
    float popFps = 24.0f;
    platform::SpriteRef body;                    // the bubble with its figure
    std::vector<platform::SpriteRef> bodyPop;    // the body bursting
    std::vector<platform::SpriteRef> figurePop;  // the figure flying off
    platform::SpriteRef highlight;
    platform::Color highlightStart = platform::Color::Clear();
    int sortingOrder = 10;
};

platform::Template MakeBubbleTemplate(BubbleTemplateDef def);

}  // namespace bubbles
