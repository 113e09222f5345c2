#pragma once
// An on/off switch: a click flips it, onValueChanged fires on every change made by click or SetIsOn.
// The graphic (a check mark) is shown only while on. In a ToggleGroup one toggle at most is on.
#include "platform/event.h"
#include "platform/ref.h"
#include "platform/ui/selectable.h"

namespace platform {

class ToggleGroup;
class UIGraphic;

class Toggle : public Selectable {
  public:
    Event onValueChanged;
    // Shown while on.
    Ref<UIGraphic> graphic;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    // Joins the group (null leaves it); the group may switch this one off.
    void SetGroup(ToggleGroup* group);
    ToggleGroup* group() const { return group_.get(); }

    bool WantsClick() const override { return true; }
    void OnPointerClick(const PointerEvent& e) override;
    void OnPreLayout() override;
    void OnDestroy() override;

  private:
    void Set(bool on, bool notify);
    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

}  // namespace platform
