#pragma once
// A horizontal value slider: pressing or dragging sets the value from the pointer's place across the
// slider's rect. The fill rect (anchored left) grows with the value; the handle rect follows it, its
// centre kept half a handle inside either end, and a press on the handle grabs it where it was touched.
#include "platform/event.h"
#include "platform/ref.h"
#include "platform/ui/selectable.h"

namespace platform {

class UIRect;

class Slider : public Selectable {
  public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Event onValueChanged;
    Ref<UIRect> fillRect;
    Ref<UIRect> handleRect;

    float value() const { return value_; }
    // Clamped to min..max (and rounded with wholeNumbers); onValueChanged fires when it changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // 0..1 across the range.
    float normalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(minValue + Clamp01(t) * (maxValue - minValue)); }

    bool WantsDrag() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnPreLayout() override;

  private:
    float Constrain(float v) const;
    float HalfHandleScreenWidth() const;
    void SetFromPointer(Vec2 screen);
    float value_ = 0.0f;
    // Where on the handle the current press took hold, screen pixels from its centre.
    float grabOffsetX_ = 0.0f;
};

}  // namespace platform
