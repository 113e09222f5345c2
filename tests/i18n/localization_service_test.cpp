/*
 * Checks the English and German .po tables and the service that serves texts from them. The asset
 * tests parse the files directly with ParsePo, bypassing the service, and compare their names with
 * a fixed list, with each other and with the names used in the JSON data. The service tests run on
 * ShellTest, which resets the tables around each test and records log lines, so they can check the
 * texts, the stored language keys and the exact number of messages a call leaves behind.
 */
#include "i18n/localization_service.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "i18n/language_changer.h"
#include "i18n/po_file.h"
#include "platform/prefs.h"
#include "platform/system.h"
#include "shell_fixture.h"

namespace {

using platform::LogLevel;
using platform::Prefs;
using shell::Language;
using shell::LocalizationService;

// Every name the game's flows and its tap-game screens set.
const char* const kRequiredNames[] = {
    "Error Message",
    "Email or Password is null",
    "Email or Pwd or Username is null",
    "Oops",
    "Signin is failed! Check correct email and password!",
    "Error!",
    "Opps!",
    "Create user is failed! Sorry, try again..",
    "Error google autorization! Check email or password!",
    "Password is not correct!",
    "Log-in",
    "Log-out",
    "Your turn",
    "Opponent's turn",
    "Score",
    "Time",
    "Game Over",
    "Your score",
    "Play again",
    "Menu",
    "Best",
    "Settings",
    "Music",
    "Sounds",
    "Language",
    "English",
    "German",
    "Tap a group to select it, tap again to pop it",
    "No more moves!",
    "Time is up!",
};

// Uses EXPECT rather than ASSERT because gtest's fatal assertions only work in functions that
// return void. A file that cannot be opened is therefore reported, reads as empty content, and the
// caller carries on.
std::map<std::string, std::string> ReadAssetTable(const std::string& code) {
    const std::string path = LocalizationService::DefaultDir() + "/" + code + ".po";
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto file = shell::ParsePo(content);
    EXPECT_TRUE(file.errors.empty()) << path << ": " << (file.errors.empty() ? "" : file.errors.front());
    std::map<std::string, std::string> table;
    for (const auto& e : file.entries) {
        // The entry with an empty id is the .po header; it holds metadata, not a text for a
        // screen, so it stays out of the comparison.
        if (e.id.empty()) continue;
        EXPECT_FALSE(e.fuzzy) << code << ": " << e.id;
        // emplace never overwrites: for a repeated id it returns false in second, which fails the
        // test, and the first text stays in the table.
        EXPECT_TRUE(table.emplace(e.id, e.text).second) << code << ": duplicate " << e.id;
    }
    return table;
}

TEST(LocalizationAssets, HoldEveryNameInBothLanguagesWithRealGermanTexts) {
    const auto en = ReadAssetTable("en");
    const auto de = ReadAssetTable("de");
    for (const char* name : kRequiredNames) {
        SCOPED_TRACE(name);
        // These two are fatal because at() below would throw for a name that is not there.
        ASSERT_TRUE(en.contains(name));
        ASSERT_TRUE(de.contains(name));
        EXPECT_FALSE(en.at(name).empty());
        EXPECT_FALSE(de.at(name).empty());
        // Catches English text copied into the German table. It also means a word spelled the same
        // in both languages cannot join kRequiredNames without failing here.
        EXPECT_NE(de.at(name), en.at(name));
    }
    // Both languages cover the same names, so no screen falls back to a name in one language only.
    for (const auto& [name, text] : en) EXPECT_TRUE(de.contains(name)) << name;
    for (const auto& [name, text] : de) EXPECT_TRUE(en.contains(name)) << name;
}

// The last argument turns off exceptions, so a missing or malformed file gives a discarded value.
// contains() is false on such a value, and the callers' ASSERT_TRUE stops the test before any at()
// is reached.
nlohmann::json ReadAssetJson(const std::string& file) {
    std::ifstream in(platform::Application::AssetDir() + "/" + file);
    return nlohmann::json::parse(in, nullptr, false);
}

// The names the data files give their texts to show: rank titles and the house ads' cards.
TEST(LocalizationAssets, EveryNameTheDataShowsHasAnEntryInEveryCatalogue) {
    std::vector<std::string> names;
    const auto ranks = ReadAssetJson("ranks.json");
    ASSERT_TRUE(ranks.contains("ranks"));
    for (const auto& rank : ranks.at("ranks")) names.push_back(rank.at("name").get<std::string>());
    const auto ads = ReadAssetJson("ads.json");
    ASSERT_TRUE(ads.contains("cards"));
    for (const auto& card : ads.at("cards")) {
        names.push_back(card.at("title").get<std::string>());
        names.push_back(card.at("text").get<std::string>());
    }
    const auto en = ReadAssetTable("en");
    const auto de = ReadAssetTable("de");
    for (const std::string& name : names) {
        EXPECT_TRUE(en.contains(name)) << "en: " << name;
        EXPECT_TRUE(de.contains(name)) << "de: " << name;
    }
}

using LocalizationServiceTest = ShellTest;

// LoadTables is not called here: the fixture has just reset the service, so the first HasEntry has
// to bring in the asset files by itself.
TEST_F(LocalizationServiceTest, TheAssetTablesAreLoadedOnFirstUse) {
    for (const char* name : kRequiredNames) {
        EXPECT_TRUE(LocalizationService::HasEntry(name, Language::English)) << name;
        EXPECT_TRUE(LocalizationService::HasEntry(name, Language::German)) << name;
    }
    EXPECT_EQ(LocalizationService::Translate("Menu", Language::German), "Menü");
    // The fixture records lines of every level, so loading good files must not log anything at
    // all.
    EXPECT_TRUE(lines().empty());
}

TEST_F(LocalizationServiceTest, TheCurrentLanguageIsTheStoredChoice) {
    EXPECT_EQ(LocalizationService::CurrentLanguage(), Language::English);  // nothing chosen yet
    EXPECT_EQ(LocalizationService::Translate("Time"), "Time");

    // Written straight to Prefs, past the service, so this only passes if CurrentLanguage looks at
    // the stored keys again instead of keeping the English answer from above.
    Prefs::SetInt("LangGER", 1);  // as a switch of an older run left it
    EXPECT_EQ(LocalizationService::CurrentLanguage(), Language::German);
    EXPECT_EQ(LocalizationService::Translate("Time"), "Zeit");

    Prefs::SetInt("LangEN", 1);  // both present: English wins, as for the per-text translators
    EXPECT_EQ(LocalizationService::Translate("Time"), "Time");
}

TEST_F(LocalizationServiceTest, TheSwitchChangesTheServiceLanguageAndAnnouncesItOnce) {
    int changes = 0;
    Language seen = Language::English;
    LocalizationService::OnLanguageChanged().Add(this, "count", [&] {
        ++changes;
        // Read inside the callback on purpose: it shows that the new language is already in force
        // when the listeners run.
        seen = LocalizationService::CurrentLanguage();
    });
    auto& changer = world().CreateObject("Switch").AddComponent<shell::LanguageChanger>();

    // Both 1 and the later 7 select German. The first call moves away from English and raises
    // changes to 1; the second finds German already current and leaves it at 1.
    changer.SelectLanguage(1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(seen, Language::German);
    EXPECT_EQ(LocalizationService::Translate("Game Over"), "Spiel vorbei");

    changer.SelectLanguage(7);  // German again: nothing to announce
    EXPECT_EQ(changes, 1);

    // Setting the language on the service announces it just as the switch does. It also swaps the
    // keys, removing LangGER as LangEN is written, so that the two do not stay side by side.
    LocalizationService::SetLanguage(Language::English);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(Prefs::HasKey("LangEN"));
    EXPECT_FALSE(Prefs::HasKey("LangGER"));
}

TEST_F(LocalizationServiceTest, AMissingNameShowsItselfAndWarnsOncePerLanguage) {
    const std::string name = "Bonus round";
    EXPECT_EQ(LocalizationService::Translate(name), name);
    EXPECT_EQ(LocalizationService::Translate(name), name);
    // Warnings are remembered per language: the two English lookups above share one, and this
    // German one adds its own. That makes two lines in total for three calls.
    EXPECT_EQ(LocalizationService::Translate(name, Language::German), name);
    EXPECT_EQ(CountLines(LogLevel::Warning, "Localisation: no en text for \"Bonus round\", showing the name"),
              1);
    EXPECT_EQ(CountLines(LogLevel::Warning, "Localisation: no de text for \"Bonus round\", showing the name"),
              1);
    EXPECT_EQ(lines().size(), 2u);
}

TEST_F(LocalizationServiceTest, AddedEntriesJoinTheAssetTables) {
    // Adding is the first use of the service after the reset. The lookup of "Score" below proves
    // that an early addition does not keep the asset tables from loading.
    LocalizationService::AddTranslation(Language::German, "Bonus round", "Bonusrunde");
    LocalizationService::AddTranslation(Language::German, "Menu", "Hauptmenü");  // replaces
    EXPECT_EQ(LocalizationService::Translate("Bonus round", Language::German), "Bonusrunde");
    EXPECT_EQ(LocalizationService::Translate("Menu", Language::German), "Hauptmenü");
    EXPECT_EQ(LocalizationService::Translate("Score", Language::German), "Punkte");  // assets still there
    EXPECT_TRUE(lines().empty());
}

TEST_F(LocalizationServiceTest, ABrokenOrMissingTableFileIsLoggedAndTheRestStillLoads) {
    {
        std::ofstream(_dir / "en.po")
            << "msgid \"Score\"\nmsgstr \"Points\"\n\nmsgid \"Oops\"\nmsgstr \"Oops\n";
    }
    // False means that something went wrong, not that nothing was loaded: "Score" from the same
    // file is still usable.
    EXPECT_FALSE(LocalizationService::LoadTables(_dir.Path().string()));
    EXPECT_EQ(LocalizationService::Translate("Score", Language::English), "Points");
    EXPECT_FALSE(LocalizationService::HasEntry("Oops", Language::English));
    // The asset tables do have a German "Score", so this shows that they do not fill in for a
    // directory loaded explicitly.
    EXPECT_FALSE(LocalizationService::HasEntry("Score", Language::German));
    EXPECT_EQ(CountLines(LogLevel::Error,
                         "Localisation: " + (_dir / "en.po") + ", line 5: malformed quoted string"),
              1);
    EXPECT_EQ(CountLines(LogLevel::Error, "Localisation: cannot read " + (_dir / "de.po")), 1);
}

}  // namespace
