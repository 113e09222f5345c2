#include "i18n/set_defaultl_language.h"

#include "i18n/language_choice.h"

namespace shell {

void SetDefaultlLanguage::Start() {
    if (LanguageChoice::Stored()) return;
    LanguageChoice::Store(Language::English);
}

}  // namespace shell
