#pragma once
// A small script of timed pointer input for headless runs:
//
//   # seconds  action  [world]  points...
//   0.50 tap 270 480            tap at a screen point (pixels, origin top-left)
//   1.00 tap world 0.5 -2       tap at a world point
//   1.50 down 100 100           press, move, release
//   1.60 move 150 100
//   1.70 up 150 100
//   2.00 drag 100 100 300 100 0.3   press, slide over 0.3 s, release
//   3.00 tap "Play as guest"    waits (up to 10 s) for a button with that caption, then taps its centre
//   3.20 type "E-mail" "ann@example.org"   focuses the visible input field with that placeholder (or
//                               object name) and types the text, waiting for it like a caption tap
//   3.50 key tab                press and release a key: tab, enter, space, escape, up, down, left, right
//
// Times are seconds from the start of the run (not game time: a paused game still takes input) and
// must not decrease. Lines run in order: a line whose time passed while a caption tap waited runs as
// soon as that tap is done. A caption matches a visible, interactive button's caption or accessible
// name in the current language, ignoring case; inside the quotes \" is a quote and \\ a backslash.
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/math.h"

namespace app {

enum class PointerAction { Down, Move, Up, TapCaption, TypeText, KeyDown, KeyUp };

struct PointerEvent {
    float timeSec = 0.0f;
    PointerAction action = PointerAction::Down;
    platform::Vec2 point;
    bool world = false;   // point is in world units, converted through the main camera when played
    std::string caption;  // TapCaption: the button to wait for; TypeText: the field
    platform::KeyCode key = platform::KeyCode::None;
    std::string text;  // TypeText: what is typed
};

struct InputScript {
    std::vector<PointerEvent> events;  // sorted by time
};

// Returns an empty error on success, otherwise "line N: what is wrong".
std::string ParseInputScript(const std::string& text, InputScript& out);

}  // namespace app
