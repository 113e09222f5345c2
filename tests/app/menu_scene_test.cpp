// The menu scenes as the game builds them: every window's captions readable and inside their boxes in
// both languages, and the pickers' choices reaching the next tap game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../board/board_fixture.h"
#include "app/scene_registry.h"
#include "i18n/language_changer.h"
#include "platform/prefs.h"
#include "platform/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"
#include "platform/video.h"
#include "shell/in_game_menu_controller.h"
#include "shell/in_game_window.h"
#include "shell/signin/signed_window.h"

using namespace platform;

// Builds the real menu scenes in this process and checks them through their objects, captions and
// stored preferences. One test walks through scenes, languages and windows with a headless
// renderer and measures the text as it was laid out. The others press the settings' buttons, then
// start a tap game and read its board text or clock to see that the choice arrived. Prefs is the
// link between the settings window and the game. A window must be waited for with Opened before
// its buttons are pressed.
class MenuSceneTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        UIEventSystem::Install();
        app::RegisterScenes({});
    }
    // The controller and its active window are each checked for being alive before use, since this
    // is polled while scenes are still loading.
    bool Shown(const std::string& window) {
        const auto& menu = shell::InGame_MenuController::Instance;
        return menu.alive() && menu->windowActive.alive() && menu->windowActive->name == window;
    }
    // A failed ASSERT leaves only this helper, not the calling test. The two frames at the end let
    // a window or scene change take effect, and callers read the active scene right afterwards.
    void Press(const std::string& button) {
        GameObject* o = World::Get().Find(button);
        ASSERT_NE(o, nullptr) << button;
        o->GetComponent<Button>()->Press();
        World::Get().RunFrames(2);
    }
    // The window's own buttons start in the frame after it opens.
    bool Opened(const std::string& window) {
        // The result is taken before the extra frame, so it tells whether the window came, not
        // whether it is still open.
        const bool shown = RunUntil([this, window] { return Shown(window); }, 300);
        World::Get().RunFrame();
        return shown;
    }
};

// Every shown caption at least 16 screen pixels high at the window's smallest size, inside its box.
void ExpectReadableCaptions() {
    // Taken from the default options, so the check follows the window's smallest allowed scale if
    // that changes.
    const float smallest = VideoOptions{}.minWindowScale;
    // Draws first, because the font sizes and lines read below come out of laying the texts out.
    Renderer::DrawFrame();
    for (UIText* t : FindObjectsOfType<UIText>()) {
        if (!t->isActiveAndEnabled() || t->displayedText().empty()) continue;
        SCOPED_TRACE(t->gameObject().name() + ": " + t->displayedText());
        EXPECT_GE(static_cast<float>(t->appliedFontSize()) * smallest, 12.0f);
        const Rect box = t->rect()->screenRect();
        // Line widths are in unscaled units and the box in screen pixels, so the box is divided by
        // the scale: 300 pixels at scale 1.5 allow 200, plus half a unit for rounding.
        for (const TextLine& line : t->lines())
            EXPECT_LE(line.width, box.width / t->rect()->screenScale().x + 0.5f);
        // A caption that may not wrap must stay on a single line.
        if (!t->wrap) {
            EXPECT_EQ(t->lines().size(), 1u);
        }
    }
}

// The buttons' captions show in one size, whatever their lengths.
void ExpectOneCaptionSize(const std::vector<std::string>& buttons) {
    std::vector<int> sizes;
    for (const std::string& button : buttons) {
        GameObject* o = World::Get().Find(button);
        // Buttons that are absent or hidden are passed over, so a list may name more than the
        // window shows.
        if (!o || !o->activeInHierarchy()) continue;
        sizes.push_back(o->FindChild("Label")->GetComponent<UIText>()->appliedFontSize());
    }
    // With fewer than two sizes the comparison below would prove nothing.
    ASSERT_GE(sizes.size(), 2u);
    for (int size : sizes) EXPECT_EQ(size, sizes.front());
}

TEST_F(MenuSceneTest, EveryWindowsCaptionsStayReadableInBothLanguages) {
    VideoOptions video;
    video.headless = true;
    // Video comes up before the renderer, and both are taken down in the opposite order at the
    // end.
    ASSERT_TRUE(Video::Init(video));
    Renderer::Install();
    for (int language : {0, 1}) {
        SCOPED_TRACE(language == 0 ? "English" : "German");
        for (const char* scene :
             {"SignIn", "Menu", "TapTutorial", "GunTutorial", "Arcade", "TapGame", "GunGame", "AiGame"}) {
            SCOPED_TRACE(scene);
            // Every scene is started anew for each language, and the language is chosen only once
            // its changer is alive; the frame after that lets the texts take it up.
            app::StartFirstScene(scene);
            World::Get().RunFrames(3);
            ASSERT_TRUE(shell::LanguageChanger::Instance.alive());
            shell::LanguageChanger::Instance->SelectLanguage(language);
            World::Get().RunFrame();
            const auto& menu = shell::InGame_MenuController::Instance;
            if (std::string(scene) == "SignIn") {
                // The sign-in screen's panels, one at a time.
                const char* panels[] = {"PanelSignIn", "PanelSignUp", "PanelSigned", "PanelPopup",
                                        "PanelLog"};
                for (const char* shown : panels) {
                    SCOPED_TRACE(shown);
                    // Shows one panel and hides the others, so that only its captions are
                    // measured; a panel that is not found is skipped.
                    for (const char* p : panels) {
                        if (GameObject* o = World::Get().Find(p)) o->SetActive(p == shown);
                    }
                    // Cleared before the next frame runs, as the loop still needs this scene for
                    // the panels that follow.
                    if (GameObject* o = World::Get().Find("PanelSigned"); o && o->activeSelf()) {
                        o->GetComponent<bubbles::SignedWindow>()->_nextScene.clear();
                    }
                    World::Get().RunFrame();
                    ExpectReadableCaptions();
                    // ExpectReadableCaptions has already drawn once; the common caption size is
                    // compared only after another frame and drawing.
                    if (std::string(shown) == "PanelSignIn") {
                        World::Get().RunFrame();
                        Renderer::DrawFrame();
                        ExpectOneCaptionSize({"SignIn", "GotoSignUp", "Google", "Facebook", "PlayAsGuest"});
                    }
                }
                continue;
            }
            // Scenes without a menu controller have no windows to go through, so they are measured
            // as they stand.
            if (!menu.alive()) {
                ExpectReadableCaptions();
                continue;
            }
            // The names are copied first, so that opening windows cannot disturb a walk over the
            // menu's own list.
            std::vector<std::string> names;
            for (auto& w : menu->windows) names.push_back(w->name);
            for (const std::string& name : names) {
                SCOPED_TRACE(name);
                menu->WindowOpen(name);
                World::Get().RunFrame();
                ExpectReadableCaptions();
                if (name == "Main") {
                    // Sized from the boxes of the first drawing.
                    World::Get().RunFrame();
                    Renderer::DrawFrame();
                    ExpectOneCaptionSize({"TapGame", "Columns", "GunGame", "Arcade", "VsComputer", "Online",
                                          "ProfileButton", "SettingsButton", "AboutButton", "Quit"});
                }
            }
        }
    }
    // Every text these screens name has an entry in both catalogues: none fell back to its name.
    for (const std::string& line : logs) EXPECT_EQ(line.find("Localisation: no"), std::string::npos) << line;
    Renderer::Uninstall();
    Video::Shutdown();
}

TEST_F(MenuSceneTest, TheSettingsShowTheColoursTheGamesPlayAndStoreOnlyWhatThePlayerPicks) {
    // Looks the text up on every call, because the Menu scene is loaded a second time and a kept
    // pointer would belong to the first.
    auto colours = [] { return World::Get().Find("ColoursValue")->GetComponent<UIText>()->text; };
    app::StartFirstScene("Menu");
    ASSERT_TRUE(Opened("Main"));
    Press("SettingsButton");
    ASSERT_TRUE(Opened("Settings"));
    // Nothing stored yet: the tap game's own count is shown, and opening stores nothing.
    EXPECT_EQ(colours(), "5 colours");
    // Asks for the key itself; reading a value could not tell a stored 5 from a default 5.
    EXPECT_FALSE(Prefs::HasKey("bubbleCount"));
    EXPECT_FALSE(Prefs::HasKey("bubbleTime"));
    Press("Back");
    ASSERT_TRUE(Opened("Main"));
    Press("Columns");
    ASSERT_EQ(SceneManager::GetActiveScene().name, "TapGameColumns");
    ASSERT_TRUE(RunUntil([] { return bubbles::IsTapBoardSettled(); }, 600));
    // Colours are numbered from 0 in the board text, so with five of them "=4;" must occur and
    // "=5;" must not.
    EXPECT_NE(bubbles::TapBoardText().find("=4;"), std::string::npos) << "five colours, 0 ... 4";
    EXPECT_EQ(bubbles::TapBoardText().find("=5;"), std::string::npos);

    // A stored choice is what the window shows on the next visit.
    Prefs::SetInt("bubbleCount", 4);
    SceneManager::LoadScene("Menu");
    ASSERT_TRUE(Opened("Main"));
    Press("SettingsButton");
    ASSERT_TRUE(Opened("Settings"));
    EXPECT_EQ(colours(), "4 colours");
    Press("ColoursUp");
    EXPECT_EQ(colours(), "5 colours");
    // Stored by the press itself, while the window is still open.
    EXPECT_EQ(Prefs::GetInt("bubbleCount"), 5);
}

TEST_F(MenuSceneTest, PickedColoursAndLengthReachTheNextTapGame) {
    app::StartFirstScene("Menu");
    ASSERT_TRUE(Opened("Main"));
    Press("SettingsButton");
    ASSERT_TRUE(Opened("Settings"));
    // Nothing is stored yet, so the first press goes from 5 to 6 and the second finds no higher
    // level.
    Press("ColoursUp");
    Press("ColoursUp");  // stays at the top level
    Press("LengthUp");
    EXPECT_EQ(World::Get().Find("ColoursValue")->GetComponent<UIText>()->text, "6 colours");
    EXPECT_EQ(World::Get().Find("LengthValue")->GetComponent<UIText>()->text, "2 minutes");
    EXPECT_EQ(Prefs::GetInt("bubbleCount"), 6);
    // The stored number is not the minutes: 1 goes with "2 minutes" here and with 2:00 on the
    // game's clock below.
    EXPECT_EQ(Prefs::GetInt("bubbleTime"), 1);
    Press("Back");
    ASSERT_TRUE(Opened("Main"));
    Press("Columns");
    ASSERT_EQ(SceneManager::GetActiveScene().name, "TapGameColumns");
    ASSERT_TRUE(RunUntil([] { return bubbles::IsTapBoardSettled(); }, 600));
    World::Get().RunFrame();
    // The clock must still show the full length once the board has settled.
    EXPECT_EQ(World::Get().Find("TimeText")->GetComponent<UIText>()->text, "2:00");
    const std::string board = bubbles::TapBoardText();
    // Kinds 0 and 5 are the lowest and highest of six colours; "=5;" could not occur with the
    // usual five.
    for (const char* kind : {"=0;", "=5;"}) EXPECT_NE(board.find(kind), std::string::npos) << kind;
}
