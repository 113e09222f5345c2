#pragma once
// Base of the controls (button, toggle, slider, input field): the interactable flag and the pressed
// and disabled looks, shown by tinting the target graphic.
#include <string>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/ui/ui_behaviour.h"

namespace platform {

class UIGraphic;

class Selectable : public UIBehaviour {
  public:
    bool interactable = true;
    // Tinted by state; when never set, the graphic on this object.
    Ref<UIGraphic> targetGraphic;
    Color normalColor = Color::White();
    Color pressedColor = Color::Rgb(200, 200, 200);
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // Scale of the control while pressed (1 keeps it still).
    float pressedScale = 1.0f;
    // What assistive tools and scripts call a control that shows no caption (an icon button).
    std::string accessibleName;

    // Own flag, enabled, active, and no UIGroup above it locks it.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }

    bool IsRaycastTarget() const override { return true; }
    bool WantsPointerDown() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPreLayout() override;
    void OnDisable() override;

  private:
    UIGraphic* Target() const;
    bool pressed_ = false;
};

}  // namespace platform
