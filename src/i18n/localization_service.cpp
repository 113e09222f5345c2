/*
 * Looks up texts by language and name in hash tables held in one shared state, which the first
 * lookup fills from the asset folder. The current language is not kept there but read from the
 * stored choice on each call. The state holds the tables, the misses already warned about and the
 * change listeners. Loading parses one file per language and merges the entries that can be shown;
 * Reset returns the state to unloaded.
 */
#include "i18n/localization_service.h"

#include <array>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <unordered_map>
#include <utility>

#include "i18n/po_file.h"
#include "platform/log.h"
#include "platform/system.h"

namespace shell {
namespace {

// Its size sets the number of tables, and TableOf indexes them by enum value, so a language added
// to the enum must be added here too.
constexpr std::array kLanguages{Language::English, Language::German};

struct State {
    std::array<std::unordered_map<std::string, std::string>, kLanguages.size()> tables;
    std::set<std::pair<Language, std::string>> warned;
    platform::Event languageChanged;
    bool loaded = false;
};

// Built on the first call, so it exists in whatever order other files' static objects are
// initialised.
State& TheState() {
    static State state;
    return state;
}

auto& TableOf(Language language) { return TheState().tables[static_cast<std::size_t>(language)]; }

void EnsureLoaded() {
    auto& state = TheState();
    if (state.loaded) return;
    // Set first: a failed load must not be retried (and logged) on every lookup.
    state.loaded = true;
    LocalizationService::LoadTables(LocalizationService::DefaultDir());
}

}  // namespace

Language LocalizationService::CurrentLanguage() {
    return LanguageChoice::Stored().value_or(Language::English);
}

void LocalizationService::SetLanguage(Language language) { LanguageChoice::Store(language); }

platform::Event& LocalizationService::OnLanguageChanged() { return TheState().languageChanged; }

std::string LocalizationService::Translate(const std::string& name) {
    return Translate(name, CurrentLanguage());
}

std::string LocalizationService::Translate(const std::string& name, Language language) {
    EnsureLoaded();
    const auto& table = TableOf(language);
    if (const auto it = table.find(name); it != table.end()) return it->second;
    // The insert reports whether the pair is new, so one call both tests for an earlier warning
    // and records this one.
    if (TheState().warned.emplace(language, name).second) {
        platform::LogWarning(std::string("Localisation: no ") + LanguageCode(language) + " text for \"" +
                             name + "\", showing the name");
    }
    return name;
}

bool LocalizationService::HasEntry(const std::string& name, Language language) {
    EnsureLoaded();
    return TableOf(language).contains(name);
}

void LocalizationService::AddTranslation(Language language, const std::string& name,
                                         const std::string& text) {
    EnsureLoaded();
    TableOf(language)[name] = text;
    TheState().warned.erase({language, name});
}

bool LocalizationService::LoadTables(const std::string& dir) {
    auto& state = TheState();
    // Set here as well, so tables loaded by a direct call are not replaced by the asset ones on
    // the next lookup.
    state.loaded = true;
    for (auto& table : state.tables) table.clear();
    state.warned.clear();
    bool ok = true;
    for (const Language language : kLanguages) {
        // LoadFile stands to the left of && so that the second file is read even when the first
        // one failed.
        ok = LoadFile(language, dir + "/" + LanguageCode(language) + ".po") && ok;
    }
    return ok;
}

bool LocalizationService::LoadFile(Language language, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        platform::LogError("Localisation: cannot read " + path);
        return false;
    }
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const PoFile file = ParsePo(content);
    for (const auto& error : file.errors) platform::LogError("Localisation: " + path + ", " + error);

    auto& table = TableOf(language);
    for (const auto& entry : file.entries) {
        // As gettext does: the header, texts awaiting review and untranslated entries are not shown.
        if (entry.id.empty() || entry.fuzzy || entry.text.empty()) continue;
        if (!entry.context.empty() || entry.plural) continue;  // the game looks up plain names only
        // A name that is repeated in the file or already in the table takes the later text.
        table[entry.id] = entry.text;
        TheState().warned.erase({language, entry.id});
    }
    // Parse errors alone decide the result; entries skipped above do not make the load fail.
    return file.errors.empty();
}

std::string LocalizationService::DefaultDir() { return platform::Application::AssetDir() + "/i18n"; }

void LocalizationService::Reset() {
    auto& state = TheState();
    for (auto& table : state.tables) table.clear();
    state.warned.clear();
    state.languageChanged.Clear();
    state.loaded = false;
}

}  // namespace shell
