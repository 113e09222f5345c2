// The tap-game scenes as the game builds them: HUD texts, pops through the player's input, the rising
// score label, the end window and starting again.
#include "tapgame/tapgame_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../board/board_fixture.h"
#include "app/art/sound_catalogue.h"
#include "app/end_window_verdict.h"
#include "app/house_ad_provider.h"
#include "app/scene_registry.h"
#include "app/ui_factory.h"
#include "board/bubble_global_container.h"
#include "board/bubble_visual_container.h"
#include "i18n/language_changer.h"
#include "i18n/text_case.h"
#include "match/bubble_game_time.h"
#include "platform/input.h"
#include "platform/renderer.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"
#include "platform/video.h"
#include "shell/ad_service.h"
#include "sound/sounds_manager.h"
#include "sound/sounds_mixer.h"
#include "tapgame/bubble_tap_game_controller.h"

using namespace platform;

namespace {
// The capitals the per-text translator shows.
std::string ToUpperGerman(const std::string& text);
}  // namespace

// Builds a tap-game scene from a board text and plays it through injected input. Board texts read
// "row:column=kind;" with row 0 at the top and -1 for an empty cell, while the tap helpers take
// the column first.
class TapGameSceneTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        UIEventSystem::Install();
    }

    // Refill is off by default, so the board holds just what the text names and a test can
    // foretell each pop. An empty refill text leaves the choice to the scene.
    void Start(const std::string& scene, const std::string& board, bool unlimitedTime = false,
               const std::string& refill = "off") {
        app::CommandLine o;
        o.board = board;
        o.refill = refill;
        o.unlimitedTime = unlimitedTime;
        // A test may call this more than once with other options, so the earlier registrations are
        // cleared before the scenes are registered with the new ones.
        platform::SceneManager::ClearRegistry();
        app::RegisterScenes({o, 0});
        app::StartFirstScene(scene);
        RunUntil([] { return bubbles::IsTapBoardSettled(); }, 600);
    }

    static std::string TextOf(const std::string& objectName) {
        GameObject* o = World::Get().Find(objectName);
        // A missing object or text gives "<missing>", so a comparison fails with a readable
        // message instead of crashing on a null pointer.
        return o && o->GetComponent<UIText>() ? o->GetComponent<UIText>()->text : "<missing>";
    }

    // One tap selects a group and a second tap on it pops it. Waiting for the board to settle
    // would miss short-lived things such as the rising label, so tests that look for those call
    // TapCellThroughInput directly.
    void Tap(int column, int row) {
        ASSERT_TRUE(bubbles::TapCellThroughInput(column, row));
        World::Get().RunFrames(3);
        RunUntil([] { return bubbles::IsTapBoardSettled(); }, 600);
    }
};

TEST_F(TapGameSceneTest, APlayedBoardScoresShowsItsPopsAndEndsInTheEndWindow) {
    Start("TapGame", "0:0=0;0:1=0;1:0=3;1:1=3;");
    EXPECT_EQ(SceneManager::GetActiveScene().name, "TapGame");
    EXPECT_EQ(TextOf("TimeText"), "1:00");

    Tap(0, 0);  // select the reds
    Tap(0, 0);  // pop them
    // Row 1 lies below the popped pair, so nothing falls and only row 0 becomes empty.
    EXPECT_EQ(bubbles::TapBoardText(), "0:0=-1;0:1=-1;1:0=3;1:1=3;");
    EXPECT_EQ(TextOf("ScoreText"), "40");
    World::Get().RunFrames(90);  // the rising label is gone after its flight
    EXPECT_EQ(World::Get().Find("ScorePopup"), nullptr);

    Tap(0, 1);
    ASSERT_TRUE(bubbles::TapCellThroughInput(0, 1));
    // The empty board has no move left: the detector ends the match.
    ASSERT_TRUE(RunUntil([] { return bubbles::TapMatchEnded(); }, 600));
    // The end window pads the score to eight digits, so 80 reads 00000080; the top bar shows it
    // plain. Each popped pair brought 40.
    EXPECT_EQ(TextOf("ScoreDigits"), "00000080");
    EXPECT_EQ(TextOf("ScoreText"), "80") << "the top bar keeps the final score";
}

TEST_F(TapGameSceneTest, ThePopLabelRisesWhereTheGroupWas) {
    Start("TapGameColumns", "0:0=0;0:1=0;1:0=3;1:1=2;");
    Tap(1, 0);
    // Pops without Tap's wait, so that the label is caught while it is still in flight.
    ASSERT_TRUE(bubbles::TapCellThroughInput(1, 0));
    ASSERT_TRUE(RunUntil([] { return World::Get().Find("ScorePopup") != nullptr; }, 10));
    GameObject* label = World::Get().Find("ScorePopup");
    EXPECT_EQ(label->GetComponent<UIText>()->text, "+40");
    const float startY = label->GetComponent<UIRect>()->anchoredPosition.y;
    World::Get().RunFrames(20);
    // Looked up afresh, because the label goes away by itself and the earlier pointer may no
    // longer be valid. Screen y grows downwards, so rising means a smaller y.
    ASSERT_NE(World::Get().Find("ScorePopup"), nullptr);
    EXPECT_LT(World::Get().Find("ScorePopup")->GetComponent<UIRect>()->anchoredPosition.y, startY);
}

TEST_F(TapGameSceneTest, ATopRowGroupsLabelRisesUnderTheTopBarNotOverTheClock) {
    Start("TapGame", "0:0=0;0:1=0;1:0=3;1:1=2;");
    Tap(0, 0);
    ASSERT_TRUE(bubbles::TapCellThroughInput(0, 0));
    ASSERT_TRUE(RunUntil([] { return World::Get().Find("ScorePopup") != nullptr; }, 10));
    const UIRect* bar = World::Get().Find("TopBar")->GetComponent<UIRect>();
    // The anchored position is that of the pivot. With a height of 80 and a pivot of 0.25, the
    // lower edge lies 60 below it and the upper edge 20 above; the label's upper edge is worked
    // out the same way below.
    const float barBottom = bar->anchoredPosition.y + bar->size.y * (1.0f - bar->pivot.y);
    float highest = 1e9f;
    // Follows the label frame by frame until it is gone and keeps its smallest y. The wait above
    // makes sure that the loop runs at least once; otherwise the huge starting value would pass
    // the check.
    while (GameObject* label = World::Get().Find("ScorePopup")) {
        const UIRect* r = label->GetComponent<UIRect>();
        highest = std::min(highest, r->anchoredPosition.y - r->size.y * r->pivot.y);
        World::Get().RunFrame();
    }
    EXPECT_GE(highest, barBottom);
}

TEST_F(TapGameSceneTest, ColumnsLeavesAnEmptiedColumnClosedAndEmptyTheTapGameRefillsIt) {
    // The middle column's pair is popped; the refill as a player gets it, and Columns' asked for.
    struct Case {
        const char* scene;
        const char* refill;
        bool columnStaysEmpty;
    };
    for (const Case c :
         {Case{"TapGameColumns", "", true}, Case{"TapGameColumns", "on", true}, Case{"TapGame", "", false}}) {
        SCOPED_TRACE(std::string(c.scene) + " refill '" + c.refill + "'");
        // Time is unlimited so that the clock cannot end the match during the waits, and the outer
        // columns remain poppable pairs, so there is still a move after the middle one goes.
        Start(c.scene, "0:0=1;0:1=0;0:2=2;1:0=1;1:1=0;1:2=2;", true, c.refill);
        Tap(1, 0);
        Tap(1, 0);
        // Several refill periods on a settled board.
        World::Get().RunFrames(90);
        ASSERT_TRUE(RunUntil([] { return bubbles::IsTapBoardSettled(); }, 600));
        const std::string board = bubbles::TapBoardText();
        if (c.columnStaysEmpty) {
            // The left column closed up to the right; nothing came into the gap.
            EXPECT_EQ(board, "0:0=-1;0:1=1;0:2=2;1:0=-1;1:1=1;1:2=2;");
        } else {
            // The kinds that come in are not fixed by the test, so it only asks that neither cell
            // of the middle column is empty.
            EXPECT_EQ(board.find("0:1=-1;"), std::string::npos) << board;
            EXPECT_EQ(board.find("1:1=-1;"), std::string::npos) << board;
        }
    }
}

TEST_F(TapGameSceneTest, EscapeOnTheAdAfterAMatchClosesItAndLeavesTheEndWindowInView) {
    app::HouseAdConfig ads = app::LoadHouseAdConfig();
    // No ad-free matches and no pause between ads, so the very first match is followed by one.
    ads.adFreeMatches = 0;
    ads.minSecondsBetweenAds = 0.0f;
    shell::AdService::SetProvider(std::make_unique<app::HouseAdProvider>(ads));
    Start("TapGame", "0:0=0;0:1=1;");  // no group: the match ends at the first check
    ASSERT_TRUE(RunUntil([] { return bubbles::TapMatchEnded(); }, 600));
    ASSERT_TRUE(RunUntil([] { return World::Get().Find("HouseAd") != nullptr; }, 60));
    // Waits out the configured close delay, turned into frames at 60 a second, with five to spare,
    // before Escape is pressed.
    World::Get().RunFrames(static_cast<int>(ads.closeDelaySec * 60) + 5);
    Input::InjectKeyDown(KeyCode::Escape);
    World::Get().RunFrame();
    Input::InjectKeyUp(KeyCode::Escape);
    World::Get().RunFrames(3);
    EXPECT_EQ(World::Get().Find("HouseAd"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "TapGame") << "the score is still to be seen";
    EXPECT_TRUE(bubbles::TapMatchEnded());
    // A second Escape, with no ad, leaves as before.
    Input::InjectKeyDown(KeyCode::Escape);
    World::Get().RunFrame();
    Input::InjectKeyUp(KeyCode::Escape);
    World::Get().RunFrames(3);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
    // The provider is set on the service itself and not on this fixture, so it is taken out again
    // for the tests that follow.
    shell::AdService::SetProvider(nullptr);
}

TEST_F(TapGameSceneTest, PlayAgainStartsAFreshMatch) {
    Start("TapGame", "0:0=0;0:1=1;");  // no group: the match ends at the first check
    ASSERT_TRUE(RunUntil([] { return bubbles::TapMatchEnded(); }, 600));
    GameObject* again = World::Get().Find("PlayAgain");
    ASSERT_NE(again, nullptr);
    Input::InjectClick({270.0f, 610.0f});  // the button's centre on the 540x960 screen
    // Asks for a running match and a clock text together, so a moment between the scenes with no
    // top bar does not count as the new match.
    ASSERT_TRUE(RunUntil([] { return !bubbles::TapMatchEnded() && World::Get().Find("TimeText"); }, 30));
    World::Get().RunFrames(2);  // the new scene starts
    EXPECT_EQ(TextOf("TimeText"), "1:00");
    EXPECT_FALSE(bubbles::TapMatchEnded());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "TapGame");
}

TEST_F(TapGameSceneTest, SettingsHoldTheClockAndTheBoardUntilClosed) {
    Start("TapGame", "0:0=0;0:1=0;1:0=3;1:1=3;");
    ASSERT_EQ(TextOf("TimeText"), "1:00");
    Input::InjectClick({270.0f, 60.0f});  // the top bar's settings button
    World::Get().RunFrames(3);
    ASSERT_NE(World::Get().Find("SettingsWindow"), nullptr);
    // Three seconds at 60 frames a second, in which an unpaused clock would have visibly moved.
    World::Get().RunFrames(180);
    EXPECT_EQ(TextOf("TimeText"), "1:00");
    ASSERT_TRUE(bubbles::TapCellThroughInput(0, 0));
    World::Get().RunFrames(3);
    EXPECT_TRUE(bubbles::BubbleGlobalContainer::Instance->SelectedBubbles.empty());

    Input::InjectClick({170.0f, 620.0f});  // back to the game
    World::Get().RunFrames(3);
    EXPECT_EQ(World::Get().Find("SettingsWindow"), nullptr);
    // The clock goes on from where it was held: a few frames take it just under a minute. Had the
    // three seconds counted, it would read 0:57 or less.
    EXPECT_EQ(TextOf("TimeText"), "0:59");
    Tap(0, 0);
    EXPECT_EQ(bubbles::BubbleGlobalContainer::Instance->SelectedBubbles.size(), 2u);

    // The back key opens and closes it too.
    for (bool open : {true, false}) {
        Input::InjectKeyDown(KeyCode::Escape);
        World::Get().RunFrame();
        Input::InjectKeyUp(KeyCode::Escape);
        World::Get().RunFrame();
        EXPECT_EQ(World::Get().Find("SettingsWindow") != nullptr, open);
    }
}

namespace {
// Index 0 is English and 1 is German. The language changer must already be alive, so a scene has
// to be started first.
void SwitchLanguage(int index) {
    ASSERT_TRUE(shell::LanguageChanger::Instance.alive());
    shell::LanguageChanger::Instance->SelectLanguage(index);
}
// A missing button gives "<missing>", but a button that is found must have a "Label" child with a
// text.
std::string ButtonCaption(const std::string& button) {
    GameObject* o = World::Get().Find(button);
    return o ? o->FindChild("Label")->GetComponent<UIText>()->text : "<missing>";
}
}  // namespace

TEST_F(TapGameSceneTest, TheEndWindowSpeaksTheLanguageChosenDuringTheMatch) {
    Start("TapGame", "0:0=0;0:1=1;");  // no group: the match ends at the first check
    // Switched before the end window is looked for, so the window has to pick up the current
    // language and not the one the scene started with.
    SwitchLanguage(1);
    ASSERT_TRUE(RunUntil([] { return bubbles::TapMatchEnded(); }, 600));
    World::Get().RunFrame();
    EXPECT_EQ(TextOf("Title"), "Spiel vorbei");
    EXPECT_EQ(TextOf("YourScore"), "Deine Punkte");
    EXPECT_EQ(TextOf("Reason"), "Keine Züge mehr!");
    EXPECT_EQ(ButtonCaption("PlayAgain"), "Nochmal spielen");
    const std::vector<app::PraiseLine> praise = app::LoadPraiseLines();
    EXPECT_EQ(TextOf("Praise"), ToUpperGerman(app::PraiseFor(praise, 0).de));

    // No frame runs between the switch and the checks, so the open window's texts must change
    // within the call itself.
    SwitchLanguage(0);  // and back, with the window open
    EXPECT_EQ(TextOf("Title"), "Game Over");
    EXPECT_EQ(TextOf("Reason"), "No more moves!");
    EXPECT_EQ(ButtonCaption("PlayAgain"), "Play again");
}

TEST_F(TapGameSceneTest, TheEndWindowSaysWhyTheMatchEndedFirstAndPraisesByTheScore) {
    // The clock ends it with one group left; the detector's end on the emptied board comes later.
    Start("TapGame", "0:0=0;0:1=0;1:0=1;1:1=2;");
    // The match lasts one minute; 62 x 60 frames give it two seconds of leeway.
    ASSERT_TRUE(RunUntil([] { return bubbles::TapMatchEnded(); }, 62 * 60));
    World::Get().RunFrames(4 * 60);
    // Two logged ends prove that the second one really happened, so the reason checked next shows
    // that the first end's text was kept.
    EXPECT_GE(std::count(logs.begin(), logs.end(), "End Game!"), 2) << "the detector ended it again";
    EXPECT_EQ(TextOf("Reason"), "Time is up!");
    const std::vector<app::PraiseLine> praise = app::LoadPraiseLines();
    ASSERT_GE(praise.size(), 2u);
    EXPECT_EQ(praise.front().minScore, 0);
    EXPECT_NE(praise.front().en, "Well played!") << "no praise for nothing";
    EXPECT_EQ(TextOf("Praise"), ToUpperGerman(praise.front().en));

    // A scored match: the praise of its score's tier.
    Start("TapGame", "0:0=0;0:1=0;1:0=3;1:1=3;");
    Tap(0, 0);
    Tap(0, 0);
    Tap(0, 1);
    ASSERT_TRUE(bubbles::TapCellThroughInput(0, 1));
    ASSERT_TRUE(RunUntil([] { return bubbles::TapMatchEnded(); }, 600));
    EXPECT_EQ(TextOf("Reason"), "No more moves!");
    EXPECT_EQ(TextOf("Praise"), ToUpperGerman(app::PraiseFor(praise, 160).en));
    EXPECT_NE(app::PraiseFor(praise, 160).en, praise.front().en);
}

TEST_F(TapGameSceneTest, AMatchWithoutTimeLimitShowsNoClock) {
    Start("TapGame", "0:0=0;0:1=0;1:0=3;1:1=3;", true);
    for (const char* part : {"ClockIcon", "TimeCaption", "TimeText"})
        EXPECT_EQ(World::Get().Find(part), nullptr) << part;
    // The score caption shows that the top bar was built, so the clock parts are missing by
    // choice. The timed match below finds the same three names, which proves that they are the
    // right ones.
    ASSERT_NE(World::Get().Find("ScoreCaption"), nullptr);
    Start("TapGame", "0:0=0;0:1=0;1:0=3;1:1=3;", false);
    for (const char* part : {"ClockIcon", "TimeCaption", "TimeText"})
        EXPECT_NE(World::Get().Find(part), nullptr) << part;
}

TEST_F(TapGameSceneTest, ATapBesideTheSettingsPanelClosesItATapOnItDoesNot) {
    Start("TapGame", "0:0=0;0:1=0;1:0=3;1:1=3;");
    Input::InjectClick({270.0f, 60.0f});
    World::Get().RunFrames(3);
    ASSERT_NE(World::Get().Find("SettingsWindow"), nullptr);
    Input::InjectClick({270.0f, 300.0f});  // on the panel, between its rows
    World::Get().RunFrames(3);
    EXPECT_NE(World::Get().Find("SettingsWindow"), nullptr);
    // A click outside the panel closes the window, and the clock checked below must then move
    // again.
    Input::InjectClick({270.0f, 900.0f});  // below the panel
    World::Get().RunFrames(3);
    EXPECT_EQ(World::Get().Find("SettingsWindow"), nullptr);
    EXPECT_EQ(TextOf("TimeText"), "0:59") << "the clock runs again";
}

TEST_F(TapGameSceneTest, ATapOnALoneBubbleShakesItAndKnocks) {
    Start("TapGame", "0:0=0;0:1=1;1:0=2;1:1=2;");
    auto* manager = FindObjectOfType<shell::SoundsManager>(true);
    ASSERT_NE(manager, nullptr);
    const auto knock = art::SoundCatalogue::Get().Find("tapRefused");
    ASSERT_NE(knock, nullptr);
    // Kind 0 at the top left has kind 1 beside it and kind 2 below, so it belongs to no group.
    const bubbles::BubbleRef lone = bubbles::MatrixStatic::GetBubbleInMatrixPosition({0, 0});
    GameObject& visual = lone->visualContainer->gameObject();
    // Taken before the tap, as the position the shaking bubble must return to exactly, with no
    // drift left over.
    const Vec2 rest = visual.localPosition();
    ASSERT_TRUE(bubbles::TapCellThroughInput(0, 0));
    World::Get().RunFrames(3);
    EXPECT_TRUE(manager->mixer()->CheckPlaySound(knock));
    EXPECT_NE(visual.localPosition().x, rest.x) << "shaking";
    EXPECT_TRUE(bubbles::BubbleGlobalContainer::Instance->SelectedBubbles.empty());
    World::Get().RunFrames(30);
    EXPECT_EQ(visual.localPosition().x, rest.x) << "back at rest";
    // A tap that selects a group stays quiet and still.
    World::Get().RunFrames(30);
    // Column 0, row 1 is one of the two bubbles of kind 2. It stands in the same column as the
    // lone bubble, so its resting x can be compared with the same value.
    Tap(0, 1);
    EXPECT_EQ(bubbles::BubbleGlobalContainer::Instance->SelectedBubbles.size(), 2u);
    EXPECT_EQ(bubbles::MatrixStatic::GetBubbleInMatrixPosition({0, 1})
                  ->visualContainer->gameObject()
                  .localPosition()
                  .x,
              rest.x);
}

// Every caption of the top bar, the settings window and the end window, in both languages, stays at
// least 16 screen pixels high at the window's smallest size and fits its box.
TEST_F(TapGameSceneTest, EveryCaptionStaysReadableAtTheSmallestWindowInBothLanguages) {
    VideoOptions video;
    video.headless = true;
    ASSERT_TRUE(Video::Init(video));
    // The test reads font sizes and lines as they were laid out for drawing, so it needs a
    // renderer and drawn frames, though no visible window.
    Renderer::Install();
    const float smallest = VideoOptions{}.minWindowScale;
    for (int language : {0, 1}) {
        SCOPED_TRACE(language == 0 ? "English" : "German");
        Start("TapGame", "0:0=0;0:1=1;");
        SwitchLanguage(language);
        Input::InjectClick({270.0f, 60.0f});  // the settings window over the top bar
        World::Get().RunFrames(3);
        ASSERT_NE(World::Get().Find("SettingsWindow"), nullptr);
        std::vector<UIText*> texts;
        auto collect = [&texts] {
            // Draws first, so that the layout is up to date before the shown, non-empty texts are
            // picked.
            Renderer::DrawFrame();
            for (UIText* t : FindObjectsOfType<UIText>())
                if (t->isActiveAndEnabled() && !t->displayedText().empty()) texts.push_back(t);
        };
        collect();
        Input::InjectKeyDown(KeyCode::Escape);
        World::Get().RunFrame();
        Input::InjectKeyUp(KeyCode::Escape);
        ASSERT_TRUE(RunUntil([] { return bubbles::TapMatchEnded(); }, 600));
        World::Get().RunFrame();
        collect();
        // Without a minimum count, an empty collection would pass the loop below without checking
        // anything.
        EXPECT_GT(texts.size(), 14u);
        for (UIText* t : texts) {
            SCOPED_TRACE(t->gameObject().name() + ": " + t->displayedText());
            // The font size shrinks with the window: at a scale of 0.5, for example, a caption
            // would need a size of 32 to keep 16 pixels.
            EXPECT_GE(static_cast<float>(t->appliedFontSize()) * smallest, 16.0f);
            const Rect box = t->rect()->screenRect();
            for (const TextLine& line : t->lines())
                EXPECT_LE(line.width, box.width / t->rect()->screenScale().x + 0.5f);
            EXPECT_EQ(t->lines().size(), 1u);
        }
    }
    // Taken down in the reverse order of setting up, the renderer before the video it draws on.
    Renderer::Uninstall();
    Video::Shutdown();
}

namespace {
// Uses the shell's own UTF-8 capitals, because raising single bytes would not turn a two-byte
// letter such as "ü" into its capital.
std::string ToUpperGerman(const std::string& text) { return shell::ToUpperUtf8(text); }
}  // namespace
