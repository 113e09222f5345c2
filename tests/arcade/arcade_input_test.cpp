// The arcade's pointer: raw press, drag and release from mouse and touch, and the aim limit that keeps
// every shot going upwards.
#include <gtest/gtest.h>

#include <vector>

#include "../platform/render_fixture.h"
#include "arcade/input_system.h"
#include "arcade/normalized_input_system.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"

using arcade::Vector3;
using platform::Vec2;

namespace {

// Keeps the events in the order they arrive. Listen hands out this object's address, so it has to
// stay where it is for as long as the handlers can fire.
struct Taps {
    std::vector<Vector3> downs, drags, ups;
    void Down(Vector3 t) { downs.push_back(t); }
    void Drag(Vector3 t) { drags.push_back(t); }
    void Up(Vector3 t) { ups.push_back(t); }
    void Listen(arcade::TapHandler& down, arcade::TapHandler& drag, arcade::TapHandler& up) {
        down.Add(this, &Taps::Down);
        drag.Add(this, &Taps::Drag);
        up.Add(this, &Taps::Up);
    }
};

}  // namespace

class ArcadeInputTest : public RenderTest {
  protected:
    arcade::InputSystem input;
    Taps taps;

    void SetUp() override {
        RenderTest::SetUp();
        taps.Listen(input.TapDown, input.Tap, input.TapUp);
    }
    // One frame, then the controller's poll.
    void Frame() {
        // The world's frame comes first, so that an injected event has become the current input by
        // the time the poll reads it.
        world().RunFrame();
        input.Update();
    }
};

TEST_F(ArcadeInputTest, AFingerThatAlsoDrivesTheMouseRaisesEachEventTwice) {
    platform::Input::InjectTouch(platform::TouchPhase::Began, {100, 200});
    Frame();
    // One of the two comes from the touch and the other from the mouse that the finger drives.
    ASSERT_EQ(taps.downs.size(), 2u);
    EXPECT_EQ(taps.downs[0], (Vector3{100, 200, 0}));
    EXPECT_EQ(taps.downs[1], (Vector3{100, 200, 0}));
    EXPECT_EQ(taps.drags.size(), 1u);  // the held mouse; the touch has not moved yet

    platform::Input::InjectTouch(platform::TouchPhase::Moved, {140, 180});
    Frame();
    // The move adds two to the one from before: the touch's own drag and that of the mouse still
    // held.
    EXPECT_EQ(taps.drags.size(), 3u);

    platform::Input::InjectTouch(platform::TouchPhase::Ended, {140, 180});
    Frame();
    ASSERT_EQ(taps.ups.size(), 2u);
    EXPECT_EQ(taps.ups[1], (Vector3{140, 180, 0}));
}

TEST_F(ArcadeInputTest, APressOnAnInterfaceElementIsNoAim) {
    auto& canvas = world().CreateObject("canvas");
    canvas.AddComponent<platform::Canvas>(0);
    auto& button = world().CreateObject("button", &canvas);
    button.AddComponent<platform::UIRect>(platform::UIAnchor::TopLeft, Vec2{0, 0}, Vec2{200, 100});
    button.AddComponent<platform::UIImage>(platform::Color::White());
    // A frame with the button in place runs before the press.
    world().RunFrame();

    // The point lies inside the button's 200 by 100 box in the top left corner, while the release
    // is well outside it.
    platform::Input::InjectMouseDown({50, 50});
    platform::Input::InjectMouseUp({300, 500});  // released over the field: still the button's gesture
    Frame();
    Frame();
    EXPECT_TRUE(taps.downs.empty());
    EXPECT_TRUE(taps.drags.empty());
    EXPECT_TRUE(taps.ups.empty());

    // The same spot is reported when the press starts there too, so the silence above was due to
    // the button and not to the place.
    platform::Input::InjectClick({300, 500});
    Frame();
    Frame();
    EXPECT_EQ(taps.downs.size(), 1u);
    EXPECT_EQ(taps.ups.size(), 1u);
}

struct AimCase {
    const char* name;
    Vec2 release;  // world point
    Vec2 aim;      // what the shot is sent towards
};

class ArcadeAimLimit : public ::testing::TestWithParam<AimCase> {};

TEST_P(ArcadeAimLimit, NeverFlatterThanTheLimitNorBelowTheLauncher) {
    arcade::InputSystem raw;
    // The launcher is at (1, -2), and 0.2 is the smallest sine allowed between the aim and the
    // horizontal.
    const arcade::NormalizedInputSystem aim(raw, 0.2f, {1.0f, -2.0f});
    const Vec2 got = aim.CheckWorldPoint(GetParam().release);
    EXPECT_NEAR(got.x, GetParam().aim.x, 1e-4f);
    EXPECT_NEAR(got.y, GetParam().aim.y, 1e-4f);
}

// The sine is the height above the launcher divided by the distance to it. The steep aim has 3 /
// 3.04, about 0.99, and is kept. The flat one has 0.4 / 4.02, about 0.1, so it keeps its x and is
// put 0.2 * 4.02, about 0.8, above the launcher, at y = -1.2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArcadeAimLimit,
    ::testing::Values(AimCase{"SteepAimsAreKept", {1.5f, 1.0f}, {1.5f, 1.0f}},
                      // Straight below at distance 3: lifted to 3 * 0.2 above the launcher, same column.
                      AimCase{"BelowTheLauncherIsLiftedAboveIt", {1.0f, -5.0f}, {1.0f, -1.4f}},
                      // Distance 0: the sine is undefined, the launcher's own height is used.
                      AimCase{"AtTheLauncherStaysAtItsHeight", {1.0f, -2.0f}, {1.0f, -2.0f}},
                      // 4 across and 0.4 up: sine under 0.2, lifted to 0.2 * the distance.
                      AimCase{"FlatAimsAreLifted", {5.0f, -1.6f}, {5.0f, -2.0f + 0.2f * 4.0199502f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArcadeInputTest, NormalisedEventsCarryTheAimedWorldPoint) {
    auto& camera = world().CreateObject("Main Camera").AddComponent<platform::Camera>();
    // With the launcher at the origin, a release 2 below it is lifted to 2 * 0.2 = 0.4 above it.
    arcade::NormalizedInputSystem aim(input, 0.2f, {0.0f, 0.0f});
    Taps aimed;
    aimed.Listen(aim.TapDown, aim.Tap, aim.TapUp);
    // Listeners on the aimed events hear nothing of the raw input until this call.
    aim.Activate();
    // Converted through the camera, so the click hits this world point whatever the view's size.
    const Vec2 below = camera.WorldToScreenPoint({0.0f, -2.0f});
    platform::Input::InjectClick(below);
    Frame();
    Frame();
    ASSERT_EQ(aimed.ups.size(), 1u);
    EXPECT_NEAR(aimed.ups[0].x, 0.0f, 1e-3f);
    EXPECT_NEAR(aimed.ups[0].y, 0.4f, 1e-3f);

    // The second click still reaches the raw input, but the aimed count has to stay at one.
    aim.Deactivate();
    platform::Input::InjectClick(below);
    Frame();
    Frame();
    EXPECT_EQ(aimed.ups.size(), 1u);
}
