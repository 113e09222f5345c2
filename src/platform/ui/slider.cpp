#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ui_rect.h"

namespace platform {

float Slider::Constrain(float v) const {
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    const float next = Constrain(v);
    if (next == value_) return;
    value_ = next;
    onValueChanged.Invoke();
}

void Slider::SetValueWithoutNotify(float v) { value_ = Constrain(v); }

float Slider::normalizedValue() const {
    const float range = maxValue - minValue;
    if (std::fabs(range) < 1e-6f) return 0.0f;
    return Clamp01((value_ - minValue) / range);
}

void Slider::SetFromPointer(Vec2 screen) {
    const UIRect* r = rect();
    if (!r || r->screenRect().width <= 0.0f) return;
    const Rect area = r->screenRect();
    SetNormalizedValue((screen.x - area.x) / area.width);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEvent& e) {
    if (IsInteractable() && isPressed()) SetFromPointer(e.position);
}

void Slider::OnPreLayout() {
    Selectable::OnPreLayout();
    value_ = Constrain(value_);
    const float t = normalizedValue();
    if (UIRect* fill = fillRect.get()) {
        fill->anchorMin.x = 0.0f;
        fill->anchorMax.x = t;
    }
    if (UIRect* handle = handleRect.get()) {
        handle->anchorMin.x = t;
        handle->anchorMax.x = t;
    }
}

}  // namespace platform
