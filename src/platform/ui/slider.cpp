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

float Slider::HalfHandleScreenWidth() const {
    const UIRect* handle = handleRect.get();
    return handle ? handle->screenRect().width * 0.5f : 0.0f;
}

void Slider::SetFromPointer(Vec2 screen) {
    const UIRect* r = rect();
    if (!r || r->screenRect().width <= 0.0f) return;
    // The handle's centre travels between the track's ends inset by half a handle, so the knob never
    // leaves the track; the pointer maps onto that same stretch.
    const Rect area = r->screenRect();
    const float inset = std::min(HalfHandleScreenWidth(), area.width * 0.5f);
    const float travel = area.width - 2.0f * inset;
    if (travel <= 0.0f) return;
    SetNormalizedValue((screen.x - grabOffsetX_ - area.x - inset) / travel);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    // A press on the knob takes hold of it where it was touched, without a jump; elsewhere the knob
    // comes to the pointer.
    grabOffsetX_ = 0.0f;
    if (const UIRect* handle = handleRect.get(); handle && handle->ContainsScreenPoint(e.position)) {
        grabOffsetX_ = e.position.x - handle->screenRect().center().x;
        return;
    }
    SetFromPointer(e.position);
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
        // Centred at half a handle from the left end at 0 and from the right end at 1.
        handle->anchoredPosition.x = handle->size.x * (0.5f - t);
    }
}

}  // namespace platform
