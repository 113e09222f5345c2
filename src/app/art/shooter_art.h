#pragma once
// The gun game's own pictures: the aim dots, the launcher, the ceiling, the side rails and the danger line.
#include "app/art/canvas.h"

namespace art {

Canvas DrawAimDot();      // 32x32
Canvas DrawLauncher();    // 192x144, the ring for the waiting bubble at (96, 56)
Canvas DrawCeiling();     // 576x48
Canvas DrawRail();        // 24x384, one side wall
Canvas DrawDangerLine();  // 576x16

}  // namespace art
