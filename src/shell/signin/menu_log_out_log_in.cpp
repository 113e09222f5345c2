/*
 * Picks the label once, at Start, from the stored login kind; a later change doesn't update it
 * here.
 */
#include "shell/signin/menu_log_out_log_in.h"

#include "i18n/localized_text.h"
#include "platform/prefs.h"
#include "profile/utils.h"

namespace bubbles {

void MenuLogOutLogIn::Start() {
    if (!_actionText) return;
    const bool signedIn = platform::Prefs::GetInt(Utils::LOGGED) != Utils::NONE;
    shell::LocalizedText::Set(*_actionText, signedIn ? "Log-out" : "Log-in");
}

}  // namespace bubbles
