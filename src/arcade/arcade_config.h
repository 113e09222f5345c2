#pragma once
// The arcade shooter's scene settings (assets/arcade.json): pace, kinds, bombs, sizes and feel.
#include <string>

namespace arcade {

struct ArcadeConfig {
    int tickDownSec = 5;         // period of the descent and of the new row
    int variantBubbles = 4;      // kinds in play unless the player chose a number of colours
    float bombPercent = 0.1f;    // chance that the next shot is a bomb
    float minSin = 0.2f;         // flattest aim
    float shotMass = 0.4f;       // kg: with the push of 200 this sets the shot's speed
    float previewMass = 0.8f;    // kg: a heavier stand-in steps the same path in finer steps
    float pictureScale = 1.05f;  // bubble picture across, in cells
    float dropSec = 0.6f;        // how long a dropped bubble falls before it bursts
};

// Reads and checks the file; on failure returns false with a one-line reason and leaves out unchanged.
bool ReadArcadeConfig(const std::string& path, ArcadeConfig& out, std::string& error);
// assets/arcade.json from the asset folder; the built-in values (and an error line) when it cannot be read.
ArcadeConfig LoadArcadeConfig();

}  // namespace arcade
