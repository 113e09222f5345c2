/*
 * Checks how a camera maps between screen pixels and world units, and which camera counts as the
 * main one. The mapping test runs once per view, comparing known points with hand-computed
 * positions and then converting points there and back. The main-camera test switches cameras off
 * and destroys them one after another, watching which takes over.
 */
#include "platform/camera.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/screen.h"
#include "world_fixture.h"

using namespace platform;

namespace {

struct ViewCase {
    Vec2 cameraPosition;
    float orthographicSize;
};
// Readable test names in the runner's listing.
[[maybe_unused]] void PrintTo(const ViewCase& c, std::ostream* os) {
    *os << "at " << c.cameraPosition.x << "," << c.cameraPosition.y << " size " << c.orthographicSize;
}

class CameraMapping : public WorldTest, public ::testing::WithParamInterface<ViewCase> {};

}  // namespace

TEST_P(CameraMapping, ScreenAndWorldPointsRoundTripAndFrameTheView) {
    const ViewCase c = GetParam();
    auto& o = world().CreateObject("camera");
    o.SetPosition(c.cameraPosition);
    auto& cam = o.AddComponent<Camera>();
    cam.orthographicSize = c.orthographicSize;
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    // orthographicSize is half the view's height in world units, and the width follows from the
    // aspect ratio. On a screen half as wide as it is tall, size 5 shows 10 units vertically and 5
    // horizontally, so this is 2.5.
    const float halfWidthWorld = c.orthographicSize * w / h;

    // The screen centre is the camera; the top-left corner is up and to the left (world y up).
    const Vec2 centre = cam.ScreenToWorldPoint({w / 2, h / 2});
    EXPECT_NEAR(centre.x, c.cameraPosition.x, 1e-4f);
    EXPECT_NEAR(centre.y, c.cameraPosition.y, 1e-4f);
    const Vec2 topLeft = cam.ScreenToWorldPoint({0, 0});
    EXPECT_NEAR(topLeft.x, c.cameraPosition.x - halfWidthWorld, 1e-4f);
    EXPECT_NEAR(topLeft.y, c.cameraPosition.y + c.orthographicSize, 1e-4f);
    const Vec2 bottomRight = cam.WorldToScreenPoint(
        {c.cameraPosition.x + halfWidthWorld, c.cameraPosition.y - c.orthographicSize});
    // Looser than the world checks because the result is in pixels, where values in the hundreds
    // or more leave floats less absolute precision.
    EXPECT_NEAR(bottomRight.x, w, 1e-2f);
    EXPECT_NEAR(bottomRight.y, h, 1e-2f);

    // The last point has a negative x: the mapping must stay linear outside the screen and not
    // clamp.
    for (const Vec2 p : {Vec2{0, 0}, Vec2{13.5f, 901.25f}, Vec2{540, 0}, Vec2{-40, 1200}}) {
        const Vec2 back = cam.WorldToScreenPoint(cam.ScreenToWorldPoint(p));
        EXPECT_NEAR(back.x, p.x, 1e-2f);
        EXPECT_NEAR(back.y, p.y, 1e-2f);
    }
}

INSTANTIATE_TEST_SUITE_P(Views, CameraMapping,
                         ::testing::Values(ViewCase{{0, 0}, 5.0f}, ViewCase{{3.0f, -2.0f}, 5.0f},
                                           ViewCase{{-1.5f, 7.25f}, 2.5f}, ViewCase{{0, 0}, 12.0f}));

TEST_F(WorldTest, MainCameraIsTheFirstActiveEnabledOne) {
    auto& a = world().CreateObject("a").AddComponent<Camera>();
    auto& b = world().CreateObject("b").AddComponent<Camera>();
    auto& c = world().CreateObject("c").AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &a);
    a.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), &b);
    b.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &c);
    // Re-enabled, the older camera takes over again: creation order, not enabling order.
    a.gameObject().SetActive(true);
    EXPECT_EQ(Camera::main(), &a);
    world().Destroy(&a.gameObject());
    world().RunFrame();
    // b is still disabled, so it is passed over although it is older than c. For the same reason
    // no main camera remains once c is gone.
    EXPECT_EQ(Camera::main(), &c);
    world().Destroy(&c.gameObject());
    world().RunFrame();
    EXPECT_EQ(Camera::main(), nullptr);
}
