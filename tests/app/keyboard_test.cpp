// Playing by keyboard: the focus ring over the menu's buttons, the volume sliders and the tutorials, and the
// tap game's cell cursor, all going through the same paths as the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "../board/board_fixture.h"
#include "app/command_line.h"
#include "app/scene_registry.h"
#include "board/bubble_global_container.h"
#include "platform/input.h"
#include "platform/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/focus_navigator.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "shell/in_game_menu_controller.h"
#include "shell/in_game_window.h"
#include "tapgame/tapgame_scene.h"

using namespace platform;

// Plays real scenes with injected keys and checks where the focus lands and what the keys change.
// A test registers the scenes, starts one, waits until it is ready, then alternates key presses
// with questions to FocusNavigator, UIEventSystem or the controls themselves. Focus is compared by
// object name, so the expected orders below are the names the scenes give their controls. Injected
// input takes effect as frames run, which is why the helpers run frames themselves and typed text
// is followed by a frame before it is read.
class KeyboardTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        FocusNavigator::Install();
    }
    // One full press costs two frames, one with the key down and one with it up. Without the
    // second, the next press of the same key could not be told from holding it.
    void Key(KeyCode key) {
        Input::InjectKeyDown(key);
        World::Get().RunFrame();
        Input::InjectKeyUp(key);
        World::Get().RunFrame();
    }
    // Shift has to be down before Tab and stay down through both of Tab's frames; letting go gets
    // a frame of its own so that the next plain Tab goes forward again.
    void ShiftTab() {
        Input::InjectKeyDown(KeyCode::Shift);
        Key(KeyCode::Tab);
        Input::InjectKeyUp(KeyCode::Shift);
        World::Get().RunFrame();
    }
    // Gives "-" when nothing has the focus, so a comparison fails with a readable name and the
    // loops that tab towards a control do not read a null pointer.
    static std::string FocusedName() {
        Selectable* s = FocusNavigator::focused();
        return s ? s->gameObject().name() : "-";
    }
};

TEST_F(KeyboardTest, TabAndArrowsWalkTheMainMenuInReadingOrderAndEnterPresses) {
    app::RegisterScenes({});
    app::StartFirstScene("Menu");
    // The menu and its active window can both be missing while the scene starts or windows change,
    // so each handle is asked whether it is alive before it is followed. The order of the three
    // conditions matters.
    auto mainShown = [] {
        const auto& menu = shell::InGame_MenuController::Instance;
        return menu.alive() && menu->windowActive.alive() && menu->windowActive->name == "Main";
    };
    ASSERT_TRUE(RunUntil(mainShown, 300));
    Key(KeyCode::Tab);
    EXPECT_EQ(FocusedName(), "TapGame");
    Key(KeyCode::Right);
    EXPECT_EQ(FocusedName(), "Columns");
    Key(KeyCode::Up);
    EXPECT_EQ(FocusedName(), "TapGame");
    Key(KeyCode::Up);  // wraps round to the last
    EXPECT_EQ(FocusedName(), "Quit");
    Key(KeyCode::Left);
    EXPECT_EQ(FocusedName(), "AboutButton");
    Key(KeyCode::Up);
    EXPECT_EQ(FocusedName(), "SettingsButton");
    // A full round of Tab stops only on buttons that can be pressed.
    for (int i = 0; i < 12; ++i) {
        Key(KeyCode::Tab);
        ASSERT_NE(FocusNavigator::focused(), nullptr);
        EXPECT_TRUE(FocusNavigator::focused()->IsInteractable()) << FocusedName();
    }
    while (FocusedName() != "SettingsButton") Key(KeyCode::Tab);
    Key(KeyCode::Return);
    ASSERT_TRUE(RunUntil([] { return World::Get().Find("ResetTutorials") != nullptr; }, 10));
    // The pressed button's window is gone: the next Tab starts from the top of the new one.
    Key(KeyCode::Tab);
    EXPECT_EQ(FocusedName(), "ColoursDown");
    Key(KeyCode::Escape);
    // Asked straight away, without waiting: the two frames inside Key are all that Escape gets to
    // bring the main window back.
    EXPECT_TRUE(mainShown());
}

TEST_F(KeyboardTest, TheCellCursorSelectsAndPopsThroughThePointerPath) {
    app::CommandLine o;
    // The second number of a cell is its column: column 0 holds two bubbles of colour 3, column 1
    // two of colour 0. The cursor at 0,1 therefore selects the pair 0:1 and 1:1, and with refill
    // off both stay empty, written as -1, while the 3s are untouched.
    o.board = "0:0=3;0:1=0;1:0=3;1:1=0;";
    o.refill = "off";
    // Emptied first, so that the scenes registered next are the ones carrying this board and
    // refill setting.
    platform::SceneManager::ClearRegistry();
    app::RegisterScenes({o, 0});
    app::StartFirstScene("TapGame");
    ASSERT_TRUE(RunUntil([] { return bubbles::IsTapBoardSettled(); }, 600));
    Key(KeyCode::Right);  // shows the cursor at 0,0
    Key(KeyCode::Right);  // column 1
    Key(KeyCode::Space);
    World::Get().RunFrames(3);
    ASSERT_EQ(bubbles::BubbleGlobalContainer::Instance->SelectedBubbles.size(), 2u);
    Key(KeyCode::Return);
    World::Get().RunFrames(3);  // the tap's press and release
    ASSERT_TRUE(RunUntil([] { return bubbles::IsTapBoardSettled(); }, 600));
    EXPECT_EQ(bubbles::TapBoardText(), "0:0=3;0:1=-1;1:0=3;1:1=-1;");
}

namespace {

// Looks inside the named panel because both forms have fields called Email and Password, and a
// search of the whole world could find the wrong one. Nothing is checked for null, so the panel
// must exist before the call.
InputField& SignInField(const char* panel, const char* name) {
    return *World::Get().Find(panel)->FindChild(name)->GetComponent<InputField>();
}

}  // namespace

TEST_F(KeyboardTest, TabWalksTheSignInFormInReadingOrderAndTheFocusedFieldTakesTheKeys) {
    app::RegisterScenes({});
    app::StartFirstScene("SignIn");
    ASSERT_TRUE(RunUntil([] { return World::Get().Find("PanelSignIn") != nullptr; }, 300));
    World::Get().RunFrames(2);
    InputField& email = SignInField("PanelSignIn", "Email");
    InputField& password = SignInField("PanelSignIn", "Password");

    Key(KeyCode::Tab);
    EXPECT_EQ(FocusedName(), "Email");
    EXPECT_EQ(UIEventSystem::focusedField(), &email);
    Input::InjectText("bob@example.org");
    World::Get().RunFrame();
    Key(KeyCode::Tab);
    EXPECT_EQ(FocusedName(), "Password");
    Input::InjectText("pass1234");
    World::Get().RunFrame();
    EXPECT_EQ(email.text(), "bob@example.org");
    EXPECT_EQ(password.text(), "pass1234");
    EXPECT_EQ(password.DisplayedText(), "********");

    // The rest of the panel, then round to the top again.
    std::vector<std::string> order;
    // Starts on Password and ends when the focus is back on Email, which is recorded as the last
    // entry. Five known stops and Email make the least size of 6; the limit of 12 ends the loop if
    // the focus never comes round.
    for (int i = 0; i < 12 && FocusedName() != "Email"; ++i) {
        Key(KeyCode::Tab);
        order.push_back(FocusedName());
    }
    ASSERT_GE(order.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 5),
              (std::vector<std::string>{"SignIn", "GotoSignUp", "Google", "Facebook", "PlayAsGuest"}));
    EXPECT_EQ(order.back(), "Email");
    // A button in focus takes no typing.
    Key(KeyCode::Tab);
    Key(KeyCode::Tab);
    EXPECT_EQ(FocusedName(), "SignIn");
    EXPECT_EQ(UIEventSystem::focusedField(), nullptr);

    ShiftTab();
    EXPECT_EQ(FocusedName(), "Password");
    EXPECT_EQ(UIEventSystem::focusedField(), &password);
    ShiftTab();
    EXPECT_EQ(FocusedName(), "Email");
    // Coming back to a field keeps its text and types at the end: .uk is added to the address
    // instead of replacing it.
    Input::InjectText(".uk");
    World::Get().RunFrame();
    EXPECT_EQ(email.text(), "bob@example.org.uk");
    EXPECT_EQ(password.text(), "pass1234");

    // A click into a field and Tab go on from there; Enter in the password field signs in (a blank
    // password is refused with its popup, before anything is sent).
    const Rect r = email.rect()->screenRect();
    Input::InjectClick({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    World::Get().RunFrames(2);
    EXPECT_EQ(UIEventSystem::focusedField(), &email);
    Key(KeyCode::Tab);
    EXPECT_EQ(UIEventSystem::focusedField(), &password);
    password.SetText("  ");
    Key(KeyCode::Return);
    EXPECT_TRUE(World::Get().Find("PanelPopup")->activeSelf());
}

TEST_F(KeyboardTest, TheSignUpFormIsWalkedTheSameWay) {
    app::RegisterScenes({});
    app::StartFirstScene("SignIn");
    ASSERT_TRUE(RunUntil([] { return World::Get().Find("PanelSignIn") != nullptr; }, 300));
    World::Get().RunFrames(2);
    Key(KeyCode::Tab);
    Input::InjectText("ann@example.org");
    World::Get().RunFrame();
    while (FocusedName() != "GotoSignUp") Key(KeyCode::Tab);
    Key(KeyCode::Return);
    ASSERT_TRUE(World::Get().Find("PanelSignUp")->activeSelf());
    // The address typed for signing in is there already; the other fields take what is typed.
    std::vector<std::string> order;
    // Each field is given an x and its own name, so the values checked below show that the text
    // went to the field that had the focus: Name must hold xName, not xEmail or nothing. Email is
    // passed over to keep the address carried across from the other form.
    for (int i = 0; i < 4; ++i) {
        Key(KeyCode::Tab);
        order.push_back(FocusedName());
        if (order.back() == "Email") continue;
        Input::InjectText("x" + order.back());
        World::Get().RunFrame();
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Email", "Name", "Password", "Confirm"}));
    EXPECT_EQ(SignInField("PanelSignUp", "Email").text(), "ann@example.org");
    EXPECT_EQ(SignInField("PanelSignUp", "Name").text(), "xName");
    EXPECT_EQ(SignInField("PanelSignUp", "Password").text(), "xPassword");
    EXPECT_EQ(SignInField("PanelSignUp", "Confirm").text(), "xConfirm");
    // The consent toggle is a stop of its own, and Space flips it.
    Key(KeyCode::Tab);
    EXPECT_EQ(FocusedName(), "Consent");
    auto* consent = World::Get().Find("PanelSignUp")->FindChild("Consent")->GetComponent<Toggle>();
    Key(KeyCode::Space);
    // One press must leave it on, so this also relies on the consent being off when the form
    // opens.
    EXPECT_TRUE(consent->isOn());
}

namespace {

float SliderValue(const char* name) { return World::Get().Find(name)->GetComponent<Slider>()->value(); }

}  // namespace

TEST_F(KeyboardTest, ArrowsMoveAFocusedVolumeSliderInTheGamesThatUseThemThemselves) {
    app::CommandLine o;
    o.board = "0:0=3;0:1=0;1:0=3;1:1=0;";
    o.refill = "off";
    for (const char* scene : {"TapGame", "GunGame", "Arcade"}) {
        SCOPED_TRACE(scene);
        platform::SceneManager::ClearRegistry();
        app::RegisterScenes({o, 0});
        app::StartFirstScene(scene);
        World::Get().RunFrames(30);
        // The game itself has claimed the arrows here. Without this check the slider could pass in
        // a scene where nothing competes for them.
        ASSERT_TRUE(FocusNavigator::arrowsClaimed());
        World::Get().Find("SettingsButton")->GetComponent<Button>()->Press();
        ASSERT_TRUE(RunUntil(
            [] {
                // The slider may not exist yet, or exist in a window still hidden, so both are
                // asked, in this order.
                return World::Get().Find("MusicSlider") &&
                       World::Get().Find("MusicSlider")->activeInHierarchy();
            },
            60));
        World::Get().RunFrames(2);
        while (FocusedName() != "MusicSlider") {
            Key(KeyCode::Tab);
            // Ends the test if a Tab leaves nothing focused, instead of tabbing on for a slider
            // that is not reached.
            ASSERT_NE(FocusNavigator::focused(), nullptr);
        }
        const float before = SliderValue("MusicSlider");
        // Left comes first and twice, so there is room above for Right to raise the value again
        // even if the slider started at its maximum. It has to start above its minimum for the
        // first comparison to hold.
        Key(KeyCode::Left);
        Key(KeyCode::Left);
        EXPECT_LT(SliderValue("MusicSlider"), before) << "the slider took Left";
        const float lowered = SliderValue("MusicSlider");
        Key(KeyCode::Right);
        EXPECT_GT(SliderValue("MusicSlider"), lowered) << "and Right";
        EXPECT_EQ(FocusedName(), "MusicSlider") << "Left and Right stay on the slider";
        Key(KeyCode::Down);
        EXPECT_EQ(FocusedName(), "SoundsSlider") << "Down goes on to the next control";
    }
}

TEST_F(KeyboardTest, TheTutorialsAreSkippedByArrowAndEnter) {
    const struct {
        const char* tutorial;
        const char* next;
    } cases[] = {{"TapTutorial", "TapGame"}, {"GunTutorial", "GunGame"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tutorial);
        platform::SceneManager::ClearRegistry();
        app::RegisterScenes({});
        app::StartFirstScene(c.tutorial);
        World::Get().RunFrames(30);
        // Nothing has been focused yet, so the arrow has no control to move from and has to pick
        // one.
        Key(KeyCode::Down);
        EXPECT_EQ(FocusedName(), "Skip") << "the first arrow focuses Skip";
        Key(KeyCode::Return);
        const std::string next = c.next;
        EXPECT_TRUE(RunUntil([&next] { return SceneManager::GetActiveScene().name == next; }, 300));
    }
}

TEST_F(KeyboardTest, TheFocusRingStandsOutOnLightAndDarkBackgrounds) {
    app::RegisterScenes({});
    app::StartFirstScene("Menu");
    ASSERT_TRUE(RunUntil(
        [] {
            const auto& menu = shell::InGame_MenuController::Instance;
            return menu.alive() && menu->windowActive.alive() && menu->windowActive->name == "Main";
        },
        300));
    Key(KeyCode::Tab);
    GameObject* ring = World::Get().Find("FocusRing");
    ASSERT_NE(ring, nullptr);
    ASSERT_TRUE(ring->activeSelf());
    // WCAG's contrast ratio of the ring's colours against the lightest and the darkest background.
    auto luminance = [](Color c) {
        auto channel = [](float v) {
            return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
        };
        return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
    };
    auto contrast = [&](Color a, Color b) {
        const float la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
    };
    float onWhite = 0.0f, onBlack = 0.0f;
    for (const auto& bar : ring->children()) {
        const Color c = bar->GetComponent<UIImage>()->color;
        // The luminance leaves out alpha, so the ratios are true only for opaque bars; a
        // see-through one would mix with what lies behind it.
        EXPECT_EQ(c.a, 1.0f);
        // Keeps the best bar for each background, as no single colour could pass both: 7 on white
        // needs a luminance of at most 0.10, 7 on black at least 0.30. The ring therefore needs
        // bars of two colours, and a ring without bars stays at 0 and fails.
        onWhite = std::max(onWhite, contrast(c, Color::White()));
        onBlack = std::max(onBlack, contrast(c, Color::Black()));
    }
    EXPECT_GE(onWhite, 7.0f) << "a part of the ring shows on a pale panel";
    EXPECT_GE(onBlack, 7.0f) << "a part of the ring shows on a dark field";
}
