#pragma once
// Shorthands for scene builders: each makes a ready-wired UI element under a parent (rect, graphics,
// label, children). Positions and sizes are reference pixels, placed as UIRect::Place does.
#include <string>

#include "platform/game_object.h"
#include "platform/image.h"
#include "platform/math.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"

namespace platform {

class Button;
class Slider;
class Toggle;
class UIText;

struct UIPlacement {
    UIAnchor anchor = UIAnchor::Center;
    Vec2 position{};
    Vec2 size{100.0f, 100.0f};
};

// How a control's background looks: a plain colour, or a sprite (sliced when border is set).
struct UISkin {
    Color color = Color::White();
    SpriteRef sprite;
    SliceBorder border;
};

class UIFactory {
  public:
    // A root object with a Canvas.
    static GameObject& CreateCanvas(const std::string& name, int sortingOrder = 0);
    // An empty element: just its rect.
    static GameObject& CreateElement(GameObject& parent, const std::string& name, const UIPlacement& at);
    static UIImage& CreateImage(GameObject& parent, const std::string& name, const UIPlacement& at,
                                const UISkin& skin);
    static UIText& CreateText(GameObject& parent, const std::string& name, const UIPlacement& at,
                              const std::string& text, int fontSize = 28, Color color = Color::White());
    // A button with a background and a centred bold label child named "Label".
    static Button& CreateButton(GameObject& parent, const std::string& name, const UIPlacement& at,
                                const UISkin& skin, const std::string& label, int fontSize = 32,
                                Color labelColor = Color::White());
    // A box (background) with a check mark child ("Checkmark") and a label to its right ("Label").
    static Toggle& CreateToggle(GameObject& parent, const std::string& name, const UIPlacement& at,
                                const UISkin& box, Color checkColor, const std::string& label,
                                int fontSize = 26);
    // A track with a fill ("Fill") and a round handle ("Handle").
    static Slider& CreateSlider(GameObject& parent, const std::string& name, const UIPlacement& at,
                                const UISkin& track, Color fillColor, Color handleColor);
    // A field with its text ("Text") and placeholder ("Placeholder") children, 16 pixels in from the sides.
    static InputField& CreateInputField(GameObject& parent, const std::string& name, const UIPlacement& at,
                                        const UISkin& skin, const std::string& placeholder,
                                        InputContentType type = InputContentType::Standard,
                                        int fontSize = 26);
};

}  // namespace platform
