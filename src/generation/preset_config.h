#pragma once
// The board's designer values (assets/presets.json): grid, motion, minimum group, colours, bubble look.
#include <string>

#include "generation/bubble_settings_preset.h"
#include "platform/math.h"

namespace bubbles {

struct PresetConfig {
    std::string layout = "rectangle";  // "rectangle" (GridVariant2) or "offset" (GridSimple)
    int rows = 14;
    int columns = 9;
    float offsetX = 0.6f;
    float offsetY = 0.6f;
    platform::Vec2 start{-2.4f, 3.55f};  // centre of cell (0, 0)
    BubbleSettingsPreset motion{9.0f, 0.12f, 0.001f};
    int needSelectBubble = 2;
    int colours = 5;               // 2 ... 6
    float pictureScale = 0.98f;    // share of a cell the bubble picture spans
    float colliderRadius = 0.29f;  // world units
    float popFps = 24.0f;
    int popFrames = 6;
};

// Reads and checks the file; on failure returns false with a one-line reason and leaves out unchanged.
bool ReadPresetConfig(const std::string& path, PresetConfig& out, std::string& error);
// assets/presets.json from the asset folder; the built-in values (and an error line) when it cannot be read.
PresetConfig LoadPresetConfig();

}  // namespace bubbles
