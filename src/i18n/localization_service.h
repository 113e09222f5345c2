#pragma once
// Translation tables and the current interface language, for texts that carry a translation name
// (see localized_text.h). The tables are gettext .po files, one per language: <assets>/i18n/en.po and de.po;
// each msgid is a translation name and its msgstr the text shown.
//
// There is one language setting for the whole game: the service's current language is the stored choice
// that the language switch writes ("LangEN"/"LangGER", language_choice.h), English while none is stored.
// So the per-text translators and the named texts always show the same language; SetLanguage writes that
// same choice.
#include <string>

#include "i18n/language_choice.h"
#include "platform/event.h"

namespace shell {

class LocalizationService {
  public:
    // Read from the stored choice on every call, so it never lags behind the switch.
    static Language CurrentLanguage();
    // Stores the choice (as the language switch does); OnLanguageChanged fires when the language moved.
    static void SetLanguage(Language language);
    // Raised after the current language changed, whoever stored the choice.
    static platform::Event& OnLanguageChanged();

    // The text of a translation name in the current (or the given) language. A name without an entry shows
    // as itself; the first miss per language and name logs a warning.
    static std::string Translate(const std::string& name);
    static std::string Translate(const std::string& name, Language language);
    static bool HasEntry(const std::string& name, Language language);

    // Adds or replaces one entry, for texts the game makes up at run time and for tests. Loads the asset
    // tables first, so they never overwrite what was added.
    static void AddTranslation(Language language, const std::string& name, const std::string& text);

    // Replaces both tables with <dir>/en.po and <dir>/de.po. Returns false when a file is missing or has
    // errors (each is logged); whatever entries parsed are kept.
    static bool LoadTables(const std::string& dir);
    // Merges one .po file into a language's table; false (logged) when it cannot be read or has errors.
    static bool LoadFile(Language language, const std::string& path);
    // The folder the tables are loaded from on first use: platform::Application::AssetDir() + "/i18n".
    static std::string DefaultDir();

    // Forgets tables, warnings and listeners; the next use loads the asset tables again.
    static void Reset();
};

}  // namespace shell
