#pragma once
// The menu look: background, window panel, buttons, slider, toggles, icons, text field.
#include "app/art/canvas.h"

namespace art {

constexpr int kBackgroundWidthPx = 540;
constexpr int kBackgroundHeightPx = 960;
constexpr int kPanelPx = 256;
constexpr int kPanelCornerPx = 48;  // 9-slice border: corners hold all the rounding and shadow

Canvas DrawBackground();
// The same picture drawn in `bands` bands of rows at once, one thread each: the first screen waits for
// it, and it is the largest picture the game draws.
platform::Image DrawBackgroundImage(int bands);
// A glassy window panel; `solid` for a card over another panel, which must not show through.
Canvas DrawPanel(bool solid = false);
Canvas DrawButton(bool pressed);  // 256x96
Canvas DrawSliderTrack();         // 256x32, the empty groove
Canvas DrawSliderFill();          // 256x32, the filled part, same outline as the track
Canvas DrawSliderKnob();          // 64x64
Canvas DrawToggle(bool on);       // 128x64
Canvas DrawIconClock();           // 96x96
Canvas DrawIconStar();            // 96x96
Canvas DrawIconGear();            // 96x96
Canvas DrawInputField();          // 256x64

}  // namespace art
