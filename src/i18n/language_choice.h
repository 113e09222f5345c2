#pragma once
// The player's interface language as stored on the device: two int flags, "LangEN" and "LangGER".
// This one setting drives every text on screen: the per-text translators read the flags directly, and the
// localisation service takes its current language from them (see localization_service.h).
#include <optional>
#include <string>

namespace shell {

enum class Language { English = 0, German = 1 };

// Two-letter code naming the language's translation table ("en", "de").
const char* LanguageCode(Language language);

class LanguageChoice {
  public:
    static constexpr const char* kEnglishKey = "LangEN";
    static constexpr const char* kGermanKey = "LangGER";

    // English when "LangEN" exists, otherwise German when "LangGER" exists, otherwise none yet.
    static std::optional<Language> Stored();
    // Stores 1 under the language's key and deletes the other key; the localisation service announces
    // the change to its texts when its current language moves.
    static void Store(Language language);
    // Index as language pickers pass it: 0 English, any other value German.
    static Language FromIndex(int index);
};

}  // namespace shell
