// The small screen utilities: the pressed label, the consent gate, the fake spinner and the version label.
#include <gtest/gtest.h>

#include "../i18n/shell_fixture.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"
#include "shell/button_pressed_move_text.h"
#include "shell/check_policy.h"
#include "shell/get_app_version.h"
#include "shell/hide_fake_load_circle.h"

using namespace platform;

// Attaches a small screen component to hand-built objects, hands it the references it needs and
// runs a frame so that it starts. The tests then supply pointer input, toggle changes or further
// frames and read positions, colours, texts and active states. The canvas made in SetUp is the
// parent of the objects the tests create.
class ScreenUtilitiesTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        UIEventSystem::Install();
        canvas = &world().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
    GameObject* canvas = nullptr;
};

TEST_F(ScreenUtilitiesTest, ThePressedLabelSinksAndComesBackWhereverItWas) {
    GameObject& button = world().CreateObject("Button", canvas);
    button.AddComponent<UIRect>(UIAnchor::Center, Vec2{0, 0}, Vec2{200, 80});
    button.AddComponent<UIImage>();
    button.AddComponent<Button>();
    GameObject& label = world().CreateObject("Label", &button);
    // The label starts away from the origin on purpose. The component places it and does not shift
    // it, so a press gives 0 across, not 5, and the release ends at 0, 0, not at 5, 9.
    label.AddComponent<UIRect>().anchoredPosition = {5, 9};
    label.AddComponent<UIText>("Play");
    auto& look = button.AddComponent<shell::ButtonPressedMoveText>();
    look.OffsetY = 6;
    world().RunFrame();

    // The button is anchored to the centre of the canvas and measures 200 by 80. This point is the
    // middle of a 540 by 960 screen and so falls inside it.
    const Vec2 centre{270, 480};
    Input::InjectMouseDown(centre);
    world().RunFrame();
    // LabelPosition counts upwards while anchoredPosition counts downwards, so an OffsetY of 6
    // reads as -6 in the one and as 6 in the other.
    EXPECT_EQ(look.LabelPosition(), (Vec2{0, -6}));
    EXPECT_EQ(label.GetComponent<UIRect>()->anchoredPosition, (Vec2{0, 6}));  // down the screen
    Input::InjectMouseUp(centre);
    world().RunFrame();
    EXPECT_EQ(look.LabelPosition(), (Vec2{0, 0}));
}

TEST_F(ScreenUtilitiesTest, TheSignUpButtonFollowsTheConsentToggle) {
    GameObject& toggleObject = world().CreateObject("Consent", canvas);
    auto& toggle = toggleObject.AddComponent<Toggle>();
    GameObject& buttonObject = world().CreateObject("Create", canvas);
    auto& image = buttonObject.AddComponent<UIImage>();
    image.color = Color::Rgb(255, 200, 0);
    auto& button = buttonObject.AddComponent<Button>();
    auto& policy = world().CreateObject("Policy", canvas).AddComponent<shell::CheckPolicy>();
    policy._privacyToggle = &toggle;
    policy._createButton = &button;
    world().RunFrame();

    // Dimmed from the start, usable as the scene left it until the toggle first changes.
    EXPECT_FLOAT_EQ(image.color.a, 0.5f);
    EXPECT_TRUE(button.interactable);
    toggle.SetIsOn(true);
    EXPECT_TRUE(button.interactable);
    // The whole colour is compared, so the alpha has to be back at its full value as well.
    EXPECT_EQ(image.color, Color::Rgb(255, 200, 0));
    toggle.SetIsOn(false);
    EXPECT_FALSE(button.interactable);
    EXPECT_FLOAT_EQ(image.color.a, 0.5f);
    // Red is still at 255 of 255, which shows that dimming lowers the alpha and does not darken
    // the colour.
    EXPECT_FLOAT_EQ(image.color.r, 1.0f);
}

TEST_F(ScreenUtilitiesTest, TheSpinnerHidesBetweenAFifthAndOneSecond) {
    // The delay is drawn at random. Several fixed seeds sample its range and let a failure be
    // repeated.
    for (unsigned long long seed : {1ull, 2ull, 3ull, 4ull, 5ull}) {
        platform::Random::Seed(seed);
        GameObject& circle = world().CreateObject("Circle", canvas);
        world().CreateObject("Hider", canvas).AddComponent<shell::HideFakeLoadCircle>().Circle = &circle;
        float shownFor = 0.0f;
        // 90 frames of 1/60 s make 1.5 s, past the longest delay of 1 s, so the loop ends even if
        // the circle is still shown.
        for (int frame = 0; frame < 90 && circle.activeSelf(); ++frame) {
            world().RunFrame();
            if (circle.activeSelf()) shownFor += 1.0f / 60.0f;
        }
        // The frame in which the circle disappears is not added, so the sum may fall one frame
        // short of the real delay and the lower bound allows for that.
        EXPECT_GE(shownFor, 0.2f - 1.0f / 60.0f);
        EXPECT_LE(shownFor, 1.0f);
        EXPECT_FALSE(circle.activeSelf());
    }
}

TEST_F(ScreenUtilitiesTest, TheVersionLabelShowsTheApplicationVersion) {
    auto& text = world().CreateObject("Version", canvas).AddComponent<UIText>("");
    world().CreateObject("Label", canvas).AddComponent<shell::GetAppVersion>()._currentVersion = &text;
    world().RunFrame();
    EXPECT_EQ(text.text, Application::Version());
    // Keeps the comparison above from passing on two empty strings.
    EXPECT_FALSE(text.text.empty());
}
