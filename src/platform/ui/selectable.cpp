/*
 * Turns a control's state into its look. The pointer handlers only flip a pressed flag, and
 * OnPreLayout later reads it together with IsInteractable to pick a tint and a scale. OnDisable
 * sets both back to neutral.
 */
#include "platform/ui/selectable.h"

#include "platform/ui/ui_graphic.h"
#include "platform/ui/ui_group.h"
#include "platform/ui/ui_rect.h"

namespace platform {

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled() || IsDestroyed()) return false;
    // The walk starts at the control's own object, so a UIGroup beside it locks it too. Disabled
    // groups are ignored.
    for (const GameObject* o = &gameObject(); o; o = o->parent()) {
        const UIGroup* g = o->GetComponent<UIGroup>();
        if (g && g->enabled() && !g->interactable) return false;
    }
    return true;
}

UIGraphic* Selectable::Target() const {
    if (targetGraphic.WasSet()) return targetGraphic.get();
    return gameObject().GetComponent<UIGraphic>();
}

void Selectable::OnPointerDown(const PointerEvent&) {
    if (IsInteractable()) pressed_ = true;
}

void Selectable::OnPointerUp(const PointerEvent&) { pressed_ = false; }

void Selectable::OnPreLayout() {
    const bool usable = IsInteractable();
    // A control locked in mid-press would otherwise look pressed again once unlocked.
    if (!usable) pressed_ = false;
    if (UIGraphic* g = Target())
        g->SetStateTint(!usable ? disabledColor : pressed_ ? pressedColor : normalColor);
    if (UIRect* r = rect()) {
        const float s = pressed_ ? pressedScale : 1.0f;
        r->effectScale = {s, s};
    }
}

void Selectable::OnDisable() {
    pressed_ = false;
    if (UIGraphic* g = Target()) g->SetStateTint(Color::White());
    if (UIRect* r = rect()) r->effectScale = {1.0f, 1.0f};
}

}  // namespace platform
