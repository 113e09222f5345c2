#pragma once
// What the player can press right now: buttons that are active, interactable and on top at their
// centre, with the caption they show. For scripted runs, keyboard focus and accessibility.
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/rect.h"

namespace platform {

class Button;
class InputField;
class Selectable;
class Slider;
class Toggle;

struct VisibleButton {
    Selectable* control = nullptr;
    Button* button = nullptr;  // null for a slider
    Slider* slider = nullptr;
    InputField* field = nullptr;
    Toggle* toggle = nullptr;
    std::string caption;         // the first text under the button, as set (before upper-casing)
    std::string accessibleName;  // the control's own name for tools, may be empty
    Vec2 center{};               // screen pixels
    Rect screen{};               // screen pixels
};

// Buttons in draw order, bottom first (runs a layout pass).
std::vector<VisibleButton> VisibleButtons();
// Buttons, sliders, toggles and input fields, in reading order: top to bottom, then left to right.
std::vector<VisibleButton> VisibleControls();

// Whether a caption typed by a person names this button: its caption or accessible name, ignoring case.
bool ButtonMatches(const VisibleButton& button, const std::string& caption);

}  // namespace platform
