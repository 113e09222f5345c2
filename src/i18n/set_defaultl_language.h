#pragma once
// Chooses the first run's language, before the player has picked one: the system's when it is German,
// English otherwise.
#include <string>

#include "i18n/language_choice.h"
#include "platform/game_object.h"

namespace shell {

// The game's language for a POSIX locale name ("de_DE.UTF-8", "de", "en_GB", "C"): German for any "de"
// locale, English for everything else.
Language LanguageOfLocale(const std::string& locale);

class SetDefaultlLanguage : public platform::Component {
  public:
    // Stores the system's language when no language choice is stored yet; an existing choice is kept.
    void Start() override;
};

}  // namespace shell
