/*
 * Follows the consent toggle: a change sets whether the button can be used and picks its full or
 * faded colour. Start takes the image's own colour as the full one, so it has to run before the
 * colours are switched.
 */
#include "shell/check_policy.h"

namespace shell {

void CheckPolicy::Start() {
    if (_privacyToggle.alive()) _privacyToggle->onValueChanged.Add(this, &CheckPolicy::CheckToggleValue);
    if (!_createButton.alive()) return;
    _buttonImage = _createButton->GetComponent<platform::UIImage>();
    if (!_buttonImage.alive()) return;
    _colorDefault = _buttonImage->color;
    _colorDisable = _colorDefault;
    _colorDisable.a = 0.5f;
    _buttonImage->color = _colorDisable;
}

void CheckPolicy::OnDestroy() {
    // The toggle can outlive this component and would otherwise keep calling it.
    if (_privacyToggle.alive()) _privacyToggle->onValueChanged.Remove(this, &CheckPolicy::CheckToggleValue);
}

void CheckPolicy::ToggleChangeValue() { CheckToggleValue(); }

void CheckPolicy::CheckToggleValue() {
    // A missing toggle counts as no consent.
    const bool on = _privacyToggle.alive() && _privacyToggle->isOn();
    if (_createButton.alive()) _createButton->interactable = on;
    if (_buttonImage.alive()) _buttonImage->color = on ? _colorDefault : _colorDisable;
}

}  // namespace shell
