#pragma once
// The tap game's scene settings (assets/tapgame.json): resolution mode, motion ordering, refill, highlight.
#include <string>

#include "board/type_move_group.h"
#include "board/type_repositions.h"
#include "platform/math.h"
#include "tapgame/bubble_line_creator.h"

namespace bubbles {

struct TapGameConfig {
    TypeMoveGroup typeMoveGroup = TypeMoveGroup::Upper;
    TypeRepositions typeRepositions = TypeRepositions::Rows;
    bool unlimitedTime = false;
    bool refill = true;
    TypeCreate refillType = TypeCreate::One;
    float respawnSec = 0.16f;
    float refillOffsetY = 0.45f;
    float checkBubblesSec = 0.05f;
    platform::Color highlightStart{1.0f, 1.0f, 1.0f, 0.0f};
    platform::Color highlightEnd{1.0f, 0.97f, 0.75f, 1.0f};
};

// Reads and checks the file; on failure returns false with a one-line reason and leaves out unchanged.
bool ReadTapGameConfig(const std::string& path, TapGameConfig& out, std::string& error);
// assets/tapgame.json from the asset folder; the built-in values (and an error line) when it cannot be read.
TapGameConfig LoadTapGameConfig();

}  // namespace bubbles
