#include "platform/ui/toggle.h"

#include <algorithm>

#include "platform/ui/toggle_group.h"
#include "platform/ui/ui_graphic.h"

namespace platform {

void Toggle::Set(bool on, bool notify) {
    if (_isOn == on) return;
    _isOn = on;
    if (on && _group) _group->NotifyOn(this);
    if (notify) onValueChanged.Invoke();
}

void Toggle::SetIsOn(bool on) { Set(on, true); }

void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::SetGroup(ToggleGroup* group) {
    if (_group) _group->Unregister(this);
    _group = Ref<ToggleGroup>(group);
    if (!group) return;
    group->Register(this);
    if (_isOn) group->NotifyOn(this);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (!IsInteractable()) return;
    if (_isOn && _group && !_group->allowSwitchOff) return;
    SetIsOn(!_isOn);
}

void Toggle::OnPreLayout() {
    Selectable::OnPreLayout();
    if (UIGraphic* g = graphic.get()) g->SetEnabled(_isOn);
}

void Toggle::OnDestroy() {
    if (_group) _group->Unregister(this);
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (const auto& t : _toggles)
        if (t && t->isOn()) return t.get();
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff() {
    if (!allowSwitchOff) return;
    const auto toggles = _toggles;
    for (const auto& t : toggles)
        if (t) t->SetIsOn(false);
}

void ToggleGroup::Register(Toggle* t) {
    if (std::none_of(_toggles.begin(), _toggles.end(), [t](const Ref<Toggle>& r) { return r.get() == t; }))
        _toggles.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
    std::erase_if(_toggles, [t](const Ref<Toggle>& r) { return !r || r.get() == t; });
}

void ToggleGroup::NotifyOn(Toggle* on) {
    const auto toggles = _toggles;
    for (const auto& t : toggles)
        if (t && t.get() != on && t->isOn()) t->SetIsOn(false);
}

}  // namespace platform
