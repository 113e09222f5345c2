#include "i18n/set_defaultl_language.h"

#include "platform/system.h"

namespace shell {

Language LanguageOfLocale(const std::string& locale) {
    // The language part ends at the territory, the codeset or the modifier: "de_AT.UTF-8@euro".
    const std::string language = locale.substr(0, locale.find_first_of("_.@"));
    return language == "de" ? Language::German : Language::English;
}

void SetDefaultlLanguage::Start() {
    if (LanguageChoice::Stored()) return;
    LanguageChoice::Store(LanguageOfLocale(platform::Application::MessagesLocale()));
}

}  // namespace shell
