#pragma once
// What the player can press right now: buttons that are active, interactable and on top at their
// centre, with the caption they show. For scripted runs, keyboard focus and accessibility.
#include <string>
#include <vector>

#include "platform/math.h"

namespace platform {

class Button;

struct VisibleButton {
    Button* button = nullptr;
    std::string caption;         // the first text under the button, as set (before upper-casing)
    std::string accessibleName;  // the control's own name for tools, may be empty
    Vec2 center{};               // screen pixels
};

// In draw order, bottom first (runs a layout pass).
std::vector<VisibleButton> VisibleButtons();

// Whether a caption typed by a person names this button: its caption or accessible name, ignoring case.
bool ButtonMatches(const VisibleButton& button, const std::string& caption);

}  // namespace platform
