/*
 * Checks how the chosen language is stored, announced and shown. The choice lives in two
 * preference keys, LangEN and LangGER, where the presence of a key counts. A LanguageChanger
 * stores a choice and raises OnChanged, which translators join when they start; named texts listen
 * to the localization service instead. Most tests therefore store flags and create the switch
 * first, run a frame so components start, and then change the language and compare the visible
 * text. The remaining tests cover the system locale on a first run and the aids that equip texts
 * with translators.
 */
#include <gtest/gtest.h>

#include <string>

#include "../platform/temp_dir.h"
#include "i18n/easy_translator.h"
#include "i18n/easy_translator_helper.h"
#include "i18n/language_changer.h"
#include "i18n/language_choice.h"
#include "i18n/localized_text.h"
#include "i18n/set_defaultl_language.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"
#include "platform/ui/ui_text.h"
#include "platform/world.h"
#include "shell_fixture.h"

namespace {

using platform::Prefs;
using platform::UIText;
using shell::EasyTranslator;
using shell::Language;
using shell::LanguageChanger;
using shell::LanguageChoice;
using shell::LocalizedText;

// Which of the two language keys exist. Both or neither can be set, and the tests use those states
// as well.
struct Flags {
    bool en = false;
    bool ger = false;
};

// Only adds keys and removes none, so a loop over cases has to clear the preferences first.
void StoreFlags(Flags f) {
    if (f.en) Prefs::SetInt("LangEN", 1);
    if (f.ger) Prefs::SetInt("LangGER", 1);
}

Flags StoredFlags() { return {Prefs::HasKey("LangEN"), Prefs::HasKey("LangGER")}; }

class LanguageTest : public ShellTest {
  protected:
    // A label with its two texts, as the scene data sets them up.
    EasyTranslator& Label(const std::string& shown, bool upper = false) {
        // The text component comes first because the translator writes into the UIText on its own
        // object. The fields can be filled in after AddComponent, since the translator does not
        // use them until its first frame.
        auto& object = world().CreateObject("Label");
        object.AddComponent<UIText>(shown);
        auto& translator = object.AddComponent<EasyTranslator>();
        translator.EN = "Play again";
        translator.GER = "Nochmal spielen";
        translator._Upper = upper;
        return translator;
    }
    static std::string Shown(const EasyTranslator& t) { return t.GetComponent<UIText>()->text; }
};

TEST_F(LanguageTest, AStartingTranslatorShowsTheStoredLanguage) {
    // With no flag the label keeps the text it was built with. With both flags the translator also
    // repairs the setting: showing English removes the German key, which the last column checks.
    const struct {
        const char* name;
        Flags stored;
        bool upper;
        std::string shown;
        Flags after;
    } cases[] = {
        {"nothing chosen", {false, false}, false, "Start", {false, false}},
        {"English", {true, false}, false, "Play again", {true, false}},
        {"German", {false, true}, false, "Nochmal spielen", {false, true}},
        {"both: English wins and the German flag goes", {true, true}, false, "Play again", {true, false}},
        {"English in capitals", {true, false}, true, "PLAY AGAIN", {true, false}},
        {"German in capitals", {false, true}, true, "NOCHMAL SPIELEN", {false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::DeleteAll();
        StoreFlags(c.stored);
        // Labels from earlier cases stay in the world, but each round looks only at its own, which
        // starts in the frame below.
        auto& label = Label("Start", c.upper);
        EXPECT_EQ(Shown(label), "Start");  // nothing happens before the scene starts
        world().RunFrame();
        EXPECT_EQ(Shown(label), c.shown);
        EXPECT_EQ(StoredFlags().en, c.after.en);
        EXPECT_EQ(StoredFlags().ger, c.after.ger);
    }
}

TEST_F(LanguageTest, CapitalsCoverGermanLetters) {
    StoreFlags({false, true});
    auto& label = Label("");
    // The ß becomes two letters, so the capitals are longer than the source, and ö and ä take more
    // than one byte in UTF-8. Converting byte by byte could not produce the expected text.
    label.GER = "Größe ändern";
    label._Upper = true;
    world().RunFrame();
    EXPECT_EQ(Shown(label), "GRÖSSE ÄNDERN");
}

TEST_F(LanguageTest, TheSwitchStoresAChoiceAndAnnouncesIt) {
    auto& changer = world().CreateObject("Switch").AddComponent<LanguageChanger>();
    int announced = 0;
    Flags seen;
    changer.OnChanged.Add(this, "count", [&] {
        ++announced;
        seen = StoredFlags();  // raised after the choice is stored
    });
    // Index 0 means English and every other index tried here, even 5 and -1, means German. Storing
    // one language must also remove the key of the other.
    const struct {
        int index;
        Flags after;
    } steps[] = {
        {5, {false, true}}, {0, {true, false}}, {1, {false, true}}, {-1, {false, true}}, {0, {true, false}}};
    int expected = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.index);
        changer.SelectLanguage(step.index);
        // Going from 1 to -1 leaves German in place, yet it is announced like a real change, so
        // the count grows at each step.
        ++expected;
        EXPECT_EQ(announced, expected);
        EXPECT_EQ(seen.en, step.after.en);
        EXPECT_EQ(seen.ger, step.after.ger);
    }
}

TEST_F(LanguageTest, ATranslatorFollowsTheSwitchRegisteredAtItsStart) {
    StoreFlags({true, false});
    // The switch must exist before the frame that starts the labels, because a translator
    // subscribes at its start.
    auto& changer = world().CreateObject("Switch").AddComponent<LanguageChanger>();
    auto& label = Label("");
    auto& capitals = Label("", true);
    world().RunFrame();
    ASSERT_EQ(Shown(label), "Play again");

    changer.SelectLanguage(5);
    EXPECT_EQ(Shown(label), "Nochmal spielen");
    EXPECT_EQ(Shown(capitals), "NOCHMAL SPIELEN");
    changer.SelectLanguage(0);
    EXPECT_EQ(Shown(label), "Play again");

    // A destroyed translator is no longer called.
    platform::Destroy(&label.gameObject());
    // Destruction takes effect only when the frame runs, and the subscription goes with the
    // object.
    world().RunFrame();
    // Two labels had subscribed; the one left is the label in capitals.
    EXPECT_EQ(changer.OnChanged.Count(), 1u);
}

TEST_F(LanguageTest, ATranslatorStartedWithoutASwitchKeepsItsLanguage) {
    StoreFlags({true, false});
    auto& label = Label("");
    world().RunFrame();  // starts with no switch registered
    auto& changer = world().CreateObject("Switch").AddComponent<LanguageChanger>();
    world().RunFrame();

    // The choice itself is stored, but this label found no switch to subscribe to when it started,
    // so nothing tells it to redraw.
    changer.SelectLanguage(1);
    EXPECT_EQ(Shown(label), "Play again");
    EXPECT_TRUE(Prefs::HasKey("LangGER"));
    // Until it shows the language again, as it does when its scene loads anew.
    label.SelectLanguage();
    // Called without an index, SelectLanguage reads the stored choice and shows it; no switch is
    // involved.
    EXPECT_EQ(Shown(label), "Nochmal spielen");
}

TEST_F(LanguageTest, TheTranslatorsOwnChoiceChangesNoText) {
    StoreFlags({true, false});
    auto& changer = world().CreateObject("Switch").AddComponent<LanguageChanger>();
    auto& label = Label("");
    world().RunFrame();
    int announced = 0;
    changer.OnChanged.Add(this, "count", [&] { ++announced; });

    // With an index the translator only stores the choice: 3 is not 0, so German replaces English
    // in the preferences. The label is not redrawn and the switch's listeners hear nothing.
    label.SelectLanguage(3);
    EXPECT_EQ(Shown(label), "Play again");
    EXPECT_EQ(announced, 0);
    EXPECT_TRUE(Prefs::HasKey("LangGER"));
    EXPECT_FALSE(Prefs::HasKey("LangEN"));
}

TEST_F(LanguageTest, OneSwitchIsRegisteredAndTheNextSceneRegistersItsOwn) {
    platform::SceneManager::Register("Menu", [] {
        platform::World::Get().CreateObject("Switch").AddComponent<LanguageChanger>();
        platform::World::Get().CreateObject("Second switch").AddComponent<LanguageChanger>();
    });
    ASSERT_TRUE(platform::SceneManager::LoadSceneNow("Menu"));
    // The surplus switch is still present right after loading; the frame lets its removal finish
    // before the search.
    world().RunFrame();
    const auto switches = platform::FindObjectsOfType<LanguageChanger>();
    ASSERT_EQ(switches.size(), 1u);
    // The first switch created keeps the registration and the later one gives way, so creation
    // order decides.
    EXPECT_EQ(LanguageChanger::Instance.get(), switches.front());
    EXPECT_EQ(switches.front()->gameObject().name(), "Switch");
    EXPECT_NE(world().Find("Second switch"), nullptr);  // only the component goes

    // A copy of the handle, not of the component. It lets the test see that the old switch died
    // with its scene and that the new registration is a different object.
    const auto first = LanguageChanger::Instance;
    ASSERT_TRUE(platform::SceneManager::LoadSceneNow("Menu"));
    EXPECT_FALSE(first.alive());
    ASSERT_TRUE(LanguageChanger::Instance);
    EXPECT_FALSE(LanguageChanger::Instance == first);
}

// The language code must be exactly "de", ending there or at a separator such as "_". "des" begins
// with the same letters but is not German, and an unrecognised locale falls back to English.
TEST(LanguageOfLocaleTest, AnyGermanLocaleIsGermanAndEverythingElseEnglish) {
    const struct {
        const char* locale;
        Language language;
    } cases[] = {
        {"de_DE.UTF-8", Language::German},  {"de_AT.UTF-8@euro", Language::German},
        {"de", Language::German},           {"de_CH", Language::German},
        {"en_GB.UTF-8", Language::English}, {"C", Language::English},
        {"POSIX", Language::English},       {"", Language::English},
        {"dk_DK", Language::English},       {"des", Language::English},
    };
    for (const auto& c : cases) EXPECT_EQ(shell::LanguageOfLocale(c.locale), c.language) << c.locale;
}

TEST_F(LanguageTest, TheFirstRunTakesTheSystemsLanguageAndAStoredChoiceStays) {
    // The three locale columns stand in order of precedence: LC_ALL, then LC_MESSAGES, then LANG.
    // In the fifth case an English LC_ALL beats two German values. Any stored key stops the locale
    // from being used, and the last case shows that this component leaves a double setting alone,
    // unlike a starting translator, which drops the German key.
    const struct {
        const char* name;
        const char* all;
        const char* messages;
        const char* lang;
        Flags stored;
        Flags after;
    } cases[] = {
        {"no locale: English", "", "", "", {false, false}, {true, false}},
        {"German LANG", "", "", "de_DE.UTF-8", {false, false}, {false, true}},
        {"English LANG", "", "", "en_US.UTF-8", {false, false}, {true, false}},
        {"messages before LANG", "", "de_AT.UTF-8", "en_US.UTF-8", {false, false}, {false, true}},
        {"LC_ALL before both", "en_GB.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", {false, false}, {true, false}},
        {"a stored English stays", "", "", "de_DE.UTF-8", {true, false}, {true, false}},
        {"a stored German stays", "", "", "en_US.UTF-8", {false, true}, {false, true}},
        {"both stored stay", "", "", "de_DE.UTF-8", {true, true}, {true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty variable counts as unset, as POSIX reads them.
        const testing_support::ScopedEnv all("LC_ALL", c.all), messages("LC_MESSAGES", c.messages),
            lang("LANG", c.lang);
        // The result of the previous case counts as a stored choice, so without this the locale
        // would matter in the first case only.
        Prefs::DeleteAll();
        StoreFlags(c.stored);
        // The component decides when it starts, so every case needs a new one, created after the
        // variables and flags are in place.
        world().CreateObject("Defaults").AddComponent<shell::SetDefaultlLanguage>();
        world().RunFrame();
        EXPECT_EQ(StoredFlags().en, c.after.en);
        EXPECT_EQ(StoredFlags().ger, c.after.ger);
    }
}

TEST_F(LanguageTest, TheAuthoringAidsGiveEveryTextATranslatorWithItsEnglish) {
    auto& title = world().CreateObject("Title").AddComponent<UIText>("Settings");
    auto& hidden = world().CreateObject("Hidden").AddComponent<UIText>("Music");
    // An inactive object is included on purpose: the aids have to reach texts in windows that are
    // hidden while a scene is being set up.
    hidden.gameObject().SetActive(false);
    auto& done = world().CreateObject("Done").AddComponent<UIText>("Back");
    // This translator already has its German text but no English one. The aids must fill the gap
    // without adding a second component or touching the German.
    auto& existing = done.gameObject().AddComponent<EasyTranslator>();
    existing.GER = "Zurück";

    auto& helper = world().CreateObject("Helper").AddComponent<shell::EasyTranslatorHelper>();
    helper.FindAllTexts();
    helper.FindAllTexts();  // no duplicates
    ASSERT_EQ(helper.Texts.size(), 3u);

    // The order matters: the texts are collected first, then given translators, and only then is
    // the shown text copied in as English, which needs a translator to receive it.
    helper.AddEasyTranslatorComponent();
    helper.AddENLang();
    EXPECT_EQ(done.gameObject().GetComponents<EasyTranslator>().size(), 1u);
    EXPECT_EQ(existing.EN, "Back");
    EXPECT_EQ(existing.GER, "Zurück");
    ASSERT_NE(title.GetComponent<EasyTranslator>(), nullptr);
    EXPECT_EQ(title.GetComponent<EasyTranslator>()->EN, "Settings");
    ASSERT_NE(hidden.GetComponent<EasyTranslator>(), nullptr);
    EXPECT_EQ(hidden.GetComponent<EasyTranslator>()->EN, "Music");
}

// ---- texts with translation names, on the same language setting ----

TEST_F(LanguageTest, NamedTextsAndTranslatorsFollowOnePlayerSwitch) {
    world().CreateObject("Defaults").AddComponent<shell::SetDefaultlLanguage>();
    auto& changer = world().CreateObject("Switch").AddComponent<LanguageChanger>();
    auto& label = Label("");
    auto& score = world().CreateObject("Score").AddComponent<UIText>();
    // The second argument is both the lookup name and the English text. Set attaches the listening
    // component itself, so the label needs no translator.
    LocalizedText::Set(score, "Score");
    world().RunFrame();
    EXPECT_EQ(Shown(label), "Play again");
    EXPECT_EQ(score.text, "Score");

    changer.SelectLanguage(1);
    EXPECT_EQ(Shown(label), "Nochmal spielen");
    EXPECT_EQ(score.text, "Punkte");

    // A text named while German is on shows German at once.
    auto& hint = world().CreateObject("Hint").AddComponent<UIText>();
    LocalizedText::Set(hint, "No more moves!");
    EXPECT_EQ(hint.text, "Keine Züge mehr!");

    changer.SelectLanguage(0);
    EXPECT_EQ(score.text, "Score");
    EXPECT_EQ(hint.text, "No more moves!");
}

TEST_F(LanguageTest, ANamedTextCanBeRenamedAndStopsListeningWhenDestroyed) {
    auto& text = world().CreateObject("Turn").AddComponent<UIText>();
    auto& localized = LocalizedText::Set(text, "Your turn");
    // Naming a text again reuses the component it already has, which the equal addresses prove. A
    // second component would listen too and could write the old name back.
    EXPECT_EQ(&LocalizedText::Set(text, "Opponent's turn"), &localized);
    EXPECT_EQ(text.text, "Opponent's turn");
    // Stored directly, with no switch in the scene: named texts hear of it through the
    // localization service and change at once, without a frame.
    LanguageChoice::Store(Language::German);
    EXPECT_EQ(text.text, "Dein Gegner ist dran");

    // Only the difference is checked, so other listeners on the shared service do not disturb the
    // test.
    const auto listeners = shell::LocalizationService::OnLanguageChanged().Count();
    platform::Destroy(&text.gameObject());
    world().RunFrame();
    EXPECT_EQ(shell::LocalizationService::OnLanguageChanged().Count(), listeners - 1);
}

// A window built hidden (as end and settings windows are) whose texts never woke before the switch.
TEST_F(LanguageTest, TextsOfAHiddenWindowShowTheLanguageOfTheMomentTheyAreShown) {
    auto& changer = world().CreateObject("Switch").AddComponent<LanguageChanger>();
    LanguageChoice::Store(Language::English);
    auto& window = world().CreateObject("Window");
    window.SetActive(false);
    // Both texts are children of the inactive window, so they are inactive too and their
    // components have not started when the language changes.
    auto& title = world().CreateObject("Title", &window).AddComponent<UIText>();
    LocalizedText::Set(title, "Game Over");
    auto& praise = world().CreateObject("Praise", &window).AddComponent<UIText>("Play again");
    auto& translator = praise.gameObject().AddComponent<EasyTranslator>();
    translator.EN = "Play again";
    translator.GER = "Nochmal spielen";
    world().RunFrame();

    changer.SelectLanguage(1);  // while the window is hidden
    // Showing the window lets the translator start for the first time. It reads the language
    // stored by then, German, and not the English that was set when it was built.
    window.SetActive(true);
    world().RunFrame();
    EXPECT_EQ(title.text, "Spiel vorbei");
    EXPECT_EQ(praise.text, "Nochmal spielen");

    // Hidden again after it was shown: the next change still reaches both.
    window.SetActive(false);
    // Both components have started by now, so this covers the other path: a change that arrives
    // while they are hidden again.
    changer.SelectLanguage(0);
    window.SetActive(true);
    world().RunFrame();
    EXPECT_EQ(title.text, "Game Over");
    EXPECT_EQ(praise.text, "Play again");

    // Tables replaced while hidden (a text named by a flow): shown again, the element takes the new text.
    window.SetActive(false);
    // English is the current language, so the entry replaced here is the one the title uses. The
    // language itself does not change.
    shell::LocalizationService::AddTranslation(Language::English, "Game Over", "Match over");
    window.SetActive(true);
    // Checked without running a frame: becoming active is enough for the title to look up its name
    // again.
    EXPECT_EQ(title.text, "Match over");
}

}  // namespace
