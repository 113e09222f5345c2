/*
 * Keeps each toggle's state in step with its group. State changes go through Set, which tells the
 * group when a toggle turns on, and the group turns the others off through SetIsOn. Those nested
 * calls pass false, so they never notify the group again and the recursion ends.
 */
#include "platform/ui/toggle.h"

#include <algorithm>

#include "platform/ui/toggle_group.h"
#include "platform/ui/ui_graphic.h"

namespace platform {

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) return;
    // Stored before anyone is told, so listeners read the new state. The others' off events fire
    // before this toggle's own, even when this one changes without notifying.
    isOn_ = on;
    if (on && group_) group_->NotifyOn(this);
    if (notify) onValueChanged.Invoke();
}

void Toggle::SetIsOn(bool on) { Set(on, true); }

void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::SetGroup(ToggleGroup* group) {
    if (group_) group_->Unregister(this);
    group_ = Ref<ToggleGroup>(group);
    if (!group) return;
    group->Register(this);
    if (isOn_) group->NotifyOn(this);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (!IsInteractable()) return;
    if (isOn_ && group_ && !group_->allowSwitchOff) return;
    SetIsOn(!isOn_);
}

void Toggle::OnPreLayout() {
    Selectable::OnPreLayout();
    if (UIGraphic* g = graphic.get()) g->SetEnabled(isOn_);
}

void Toggle::OnDestroy() {
    if (group_) group_->Unregister(this);
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (const auto& t : toggles_)
        if (t && t->isOn()) return t.get();
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff() {
    if (!allowSwitchOff) return;
    // Iterates over a copy, since a listener may join or leave the group.
    const auto toggles = toggles_;
    for (const auto& t : toggles)
        if (t) t->SetIsOn(false);
}

void ToggleGroup::Register(Toggle* t) {
    if (std::none_of(toggles_.begin(), toggles_.end(), [t](const Ref<Toggle>& r) { return r.get() == t; }))
        toggles_.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
    std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.get() == t; });
}

void ToggleGroup::NotifyOn(Toggle* on) {
    const auto toggles = toggles_;
    for (const auto& t : toggles)
        if (t && t.get() != on && t->isOn()) t->SetIsOn(false);
}

}  // namespace platform
