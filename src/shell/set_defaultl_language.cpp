/*
 * Stores English at start only when no language is stored, so an earlier choice survives.
 */
#include "shell/set_defaultl_language.h"

#include "shell/language_choice.h"

namespace shell {

void SetDefaultlLanguage::Start() {
    if (LanguageChoice::Stored()) return;
    LanguageChoice::Store(Language::English);
}

}  // namespace shell
