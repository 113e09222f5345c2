/*
 * Keeps the language as the presence of one of two preference keys, whose values are not read
 * here.
 */
#include "i18n/language_choice.h"

#include "i18n/localization_service.h"
#include "platform/prefs.h"

namespace shell {

const char* LanguageCode(Language language) { return language == Language::German ? "de" : "en"; }

std::optional<Language> LanguageChoice::Stored() {
    if (platform::Prefs::HasKey(kEnglishKey)) return Language::English;
    if (platform::Prefs::HasKey(kGermanKey)) return Language::German;
    return std::nullopt;
}

void LanguageChoice::Store(Language language) {
    // Taken before the keys change, for the comparison below. With nothing stored the service
    // reports English, so a first choice of German is announced and a first choice of English is
    // not.
    const Language before = LocalizationService::CurrentLanguage();
    const bool english = language == Language::English;
    platform::Prefs::SetInt(english ? kEnglishKey : kGermanKey, 1);
    platform::Prefs::DeleteKey(english ? kGermanKey : kEnglishKey);
    if (LocalizationService::CurrentLanguage() != before) LocalizationService::OnLanguageChanged().Invoke();
}

Language LanguageChoice::FromIndex(int index) { return index == 0 ? Language::English : Language::German; }

}  // namespace shell
