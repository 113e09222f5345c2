// The sign-in scene and the sign-in log as the game builds them: the consent line with its switch and
// the privacy policy, the e-mail the sign-up form takes over, and the log out of the player's way.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "../board/board_fixture.h"
#include "../platform/temp_dir.h"
#include "app/art/art_catalogue.h"
#include "app/scene_registry.h"
#include "platform/input.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_query.h"
#include "platform/ui/ui_rect.h"
#include "shell/in_game_menu_controller.h"
#include "shell/in_game_window.h"
#include "shell/signin/auth_log.h"

using namespace platform;

// Runs the sign-in scene on the board fixture's world and drives it by visible captions, so a test
// can only press what is shown at that moment.
class SignInSceneTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        UIEventSystem::Install();
        app::RegisterScenes({});
    }
    void StartSignIn() {
        app::StartFirstScene("SignIn");
        // Allows up to 300 frames for the panel to appear. A failed ASSERT leaves only this
        // helper, not the test that called it.
        ASSERT_TRUE(RunUntil([] { return World::Get().Find("PanelSignIn") != nullptr; }, 300));
        World::Get().RunFrames(2);
    }
    // Clicks the shown button with this caption; false when there is none.
    static bool Click(const std::string& caption) {
        for (const auto& b : VisibleButtons()) {
            if (!ButtonMatches(b, caption)) continue;
            // The click goes in at the button's centre as real input, and the frames after it let
            // the scene react before the caller looks again.
            Input::InjectClick(b.center);
            World::Get().RunFrames(3);
            return true;
        }
        return false;
    }
    static bool Visible(const std::string& caption) {
        for (const auto& b : VisibleButtons())
            if (ButtonMatches(b, caption)) return true;
        return false;
    }
    static InputField& Field(const char* panel, const char* name) {
        // Nothing is checked on the way: the panel, its child and the input field must all exist,
        // or the test crashes here.
        return *World::Get().Find(panel)->FindChild(name)->GetComponent<InputField>();
    }
};

TEST_F(SignInSceneTest, TheSignUpFormTakesOverTheTypedAddress) {
    StartSignIn();
    Field("PanelSignIn", "Email").SetText("ann@example.org");
    ASSERT_TRUE(Click("Sign up"));
    EXPECT_EQ(Field("PanelSignUp", "Email").text(), "ann@example.org");
    // What the player typed on the sign-up form stays when going back and forth.
    Field("PanelSignUp", "Email").SetText("ann@example.net");
    ASSERT_TRUE(Click("Back"));
    ASSERT_TRUE(Click("Sign up"));
    // The sign-in field was given the .org address, so copying it over on each visit would
    // overwrite the .net one and fail here.
    EXPECT_EQ(Field("PanelSignUp", "Email").text(), "ann@example.net");
}

TEST_F(SignInSceneTest, TheConsentIsASwitchAndThePolicyOpensFromItsLine) {
    testing_support::TempDir dir;
    const std::string out = dir / "opened.txt";
    {
        const std::string script = dir / "xdg-open";
        std::ofstream s(script);
        s << "#!/bin/sh\nprintf '%s' \"$1\" > '" << out << ".part' && mv '" << out << ".part' '" << out
          << "'\n";
        // Closed before it is run: the text must be flushed, and Linux refuses to execute a file
        // still open for writing.
        s.close();
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    testing_support::ScopedEnv path("PATH", dir.Path().string() + ":/usr/bin:/bin");
    StartSignIn();
    ASSERT_TRUE(Click("Sign up"));

    // Off, the switch shows its track; on, the "on" picture covers all of it.
    auto* consent = World::Get().Find("PanelSignUp")->FindChild("Consent")->GetComponent<Toggle>();
    auto* on = static_cast<UIImage*>(consent->graphic.get());
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(on->sprite, art::ArtCatalogue::Get().Find("toggle_on"));
    // Account creation is not offered until the consent is on; the same check after the click
    // expects the button.
    EXPECT_FALSE(Visible("Create account"));
    const Rect r = consent->rect()->screenRect();
    Input::InjectClick({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    World::Get().RunFrames(3);
    ASSERT_TRUE(consent->isOn());
    EXPECT_TRUE(Visible("Create account"));  // (a layout pass)
    EXPECT_TRUE(on->enabled());
    const Rect shown = on->rect()->screenRect();
    EXPECT_NEAR(shown.width, r.width, 0.5f);
    EXPECT_NEAR(shown.height, r.height, 0.5f);

    ASSERT_TRUE(Click("Read the privacy policy"));
    // The opener's file may appear some time after the click, so this waits in real time, at most
    // 500 x 10 ms = 5 seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string address = testing_support::ReadFileBytes(out);
    ASSERT_EQ(address.rfind("file://", 0), 0u) << address;
    EXPECT_TRUE(std::filesystem::is_regular_file(address.substr(7))) << address;
    EXPECT_TRUE(consent->isOn()) << "the link is no part of the switch";
}

TEST_F(SignInSceneTest, TheLogIsNoButtonOfTheSignInScreenButALinkOfTheAboutWindow) {
    StartSignIn();
    EXPECT_FALSE(Visible("Log"));
    // This failed attempt also writes the log line that the end of the test looks for.
    ASSERT_TRUE(Click("Sign in"));  // empty fields: the popup
    ASSERT_TRUE(World::Get().Find("PanelPopup")->activeSelf());
    EXPECT_FALSE(Visible("Log"));
    ASSERT_TRUE(Click("Close"));
    ASSERT_TRUE(Click("Play as guest"));

    // False while there is no live menu or active window, so it can be polled across the change
    // from the sign-in scene to the menu.
    auto shown = [](const char* window) {
        const auto& menu = shell::InGame_MenuController::Instance;
        return menu.alive() && menu->windowActive.alive() && menu->windowActive->name == window;
    };
    ASSERT_TRUE(RunUntil([&] { return shown("Main"); }, 300));
    World::Get().RunFrames(2);
    ASSERT_TRUE(Click("About"));
    ASSERT_TRUE(RunUntil([&] { return shown("About"); }, 30));
    World::Get().RunFrames(2);
    ASSERT_TRUE(Click("Sign-in log"));
    ASSERT_TRUE(RunUntil([&] { return shown("SignInLog"); }, 30));
    World::Get().RunFrames(2);
    // The run's lines, numbered as ever.
    auto* text = shell::InGame_MenuController::Instance->windowActive->gameObject().FindChild("Text");
    ASSERT_NE(text, nullptr);
    const std::string shownLog = text->GetComponent<UIText>()->text;
    // The search starts at the ". " after the line's number, so the entry may stand at any
    // position in the log.
    EXPECT_NE(shownLog.find(". [SignIn_Click] Email or Pwd is null"), std::string::npos) << shownLog;
    ASSERT_TRUE(Click("Back"));
    // Back leads one step up, to the window that opened the log, and not to the main window.
    EXPECT_TRUE(RunUntil([&] { return shown("About"); }, 30));
}
