/*
 * Lets a sign-up through only when both password inputs agree: a mismatch ends in a popup, a match
 * goes on to the controller's SignUp_Click, which is handed no text from here.
 */
#include "shell/signin/check_password.h"

#include "i18n/localized_text.h"
#include "platform/state_output.h"
#include "shell/signin/auth_controller.h"
#include "shell/signin/interface_auth.h"
#include "shell/signin/signin_messages.h"

namespace bubbles {

bool CheckPassword::CheckPass() const {
    // An unset input counts as empty text, so two empty or unset inputs match and the sign-up
    // still runs.
    const std::string a = _pass ? _pass->text() : std::string();
    const std::string b = _confirm ? _confirm->text() : std::string();
    return a == b;
}

void CheckPassword::CheckCorrectPass() {
    if (!CheckPass()) {
        ShowPopup("Oops", kMessagePasswordsDiffer);
        return;
    }
    if (_authController) _authController->SignUp_Click();
}

void CheckPassword::ShowPopup(const std::string& title, const std::string& mes) {
    if (!_interfaceAuth) return;
    if (_interfaceAuth->PopupTitle) shell::LocalizedText::Set(*_interfaceAuth->PopupTitle, title);
    if (_interfaceAuth->PopupMessage) shell::LocalizedText::Set(*_interfaceAuth->PopupMessage, mes);
    // Goes out even when the title, message or panel is unset; only a missing screen stops it.
    platform::StateOutput::Emit({{"event", "popup"}, {"title", title}, {"message", mes}});
    if (_interfaceAuth->PanelPopup) _interfaceAuth->PanelPopup->SetActive(true);
}

}  // namespace bubbles
