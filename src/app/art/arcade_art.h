#pragma once
// The arcade shooter's own pieces: the glass well the six columns sit in, and the launcher ring.
#include "app/art/canvas.h"

namespace art {

// One field cell is kArcadeCellPx pixels; sprites use kArcadePixelsPerUnit (a 0.4-unit cell).
constexpr int kArcadeCellPx = 72;
constexpr float kArcadePixelsPerUnit = 180.0f;
constexpr int kArcadeWellBorderPx = 14;

// The well around a columns x rows field, its border reaching kArcadeWellBorderPx past the cells.
Canvas DrawArcadeWell(int columns, int rows);
Canvas DrawArcadeLauncher();  // 160 x 160, centred on the waiting bubble

}  // namespace art
