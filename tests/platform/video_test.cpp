/*
 * Builds small scenes, runs a frame and checks the resulting pixels, and also covers screenshots,
 * window input, quitting and the window icon. The scene tests fill the fixture's world through
 * MakeCamera and MakeSprite, call RunFrame, then read the picture back through Frame or a saved
 * PNG. RunFrame comes after the scene is built or the SDL events are pushed, because it takes in
 * both. A world point (x, y) is expected at pixel (270 + 96x, 480 - 96y), so up in the world is a
 * smaller row. WindowedVideo swaps the headless video for a window, while the icon test needs
 * neither world nor video.
 */
#include "platform/video.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/line_renderer.h"
#include "platform/screen.h"
#include "platform/sprite_renderer.h"
#include "platform/system.h"
#include "platform/window_icon.h"
#include "render_fixture.h"
#include "temp_dir.h"

using testing_support::ScopedEnv;

using namespace platform;

namespace {

// The three lie far from each other and from the dark camera background, so a comparison with some
// tolerance cannot take one for another.
constexpr Rgba kRed{230, 20, 20, 255};
constexpr Rgba kBlue{20, 40, 230, 255};
constexpr Rgba kGreen{20, 220, 40, 255};

// Converts a copy to RGBA32, whose bytes lie in r, g, b, a order on either endianness, so the
// surface may come in another format. The caller keeps ownership of s, and x and y must lie inside
// it, as nothing checks them.
Rgba PixelOf(SDL_Surface* s, int x, int y) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    // Rows are stepped by pitch rather than width * 4, since SDL may pad the end of a row.
    const auto* p = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    const Rgba out{p[0], p[1], p[2], p[3]};
    SDL_FreeSurface(rgba);
    return out;
}

// Samples every fourth pixel of every fourth row, 135 x 240 points for a 540 x 960 picture.
// Colours count as different on any difference in their packed value, so blended edges add entries
// and the result only serves as a lower bound.
std::set<std::uint32_t> DistinctColours(SDL_Surface* s) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    std::set<std::uint32_t> colours;
    for (int y = 0; y < rgba->h; y += 4) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch);
        for (int x = 0; x < rgba->w; x += 4) colours.insert(row[x]);
    }
    SDL_FreeSurface(rgba);
    return colours;
}

// The default background is the {10, 10, 10, 255} that the tests expect wherever nothing is drawn;
// change both together.
Camera& MakeCamera(World& w, Color background = Color::Rgb(10, 10, 10)) {
    auto& cam = w.CreateObject("camera").AddComponent<Camera>();
    cam.backgroundColor = background;
    return cam;
}

// Makes a sprite one world unit, 96 pixels, wide and high unless the test resizes it. Returning
// the renderer lets a test reach both its settings and, through gameObject(), the object's
// transform.
SpriteRenderer& MakeSprite(World& w, Rgba colour, Vec2 position, int order) {
    auto& o = w.CreateObject("sprite");
    o.SetPosition(position);
    return o.AddComponent<SpriteRenderer>(SolidSprite(100, 100, colour), order);
}

// Sorting orders for two overlapping sprites and which of them must show where they overlap.
struct OrderCase {
    int redOrder;
    int blueOrder;
    bool redOnTop;
};
// Readable test names in the runner's listing.
[[maybe_unused]] void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << "red " << c.redOrder << ", blue " << c.blueOrder;
}

// Joins the rendering fixture with gtest's parameter interface, so each OrderCase gets its own
// freshly set up test.
class SortingOrder : public RenderTest, public ::testing::WithParamInterface<OrderCase> {};

}  // namespace

// Camera at the origin, 5 units half-height: 96 screen pixels per unit, the origin at (270, 480).
TEST_P(SortingOrder, ScreenshotIsAPngWithTheHigherOrderOnTop) {
    const OrderCase c = GetParam();
    MakeCamera(world());
    // Red has to be created before blue, because the case with equal orders is decided by
    // creation.
    MakeSprite(world(), kRed, {0.0f, 0.0f}, c.redOrder);
    MakeSprite(world(), kBlue, {0.5f, 0.0f}, c.blueOrder);
    world().RunFrame();

    testing_support::TempDir dir;
    const std::string path = dir / "shot.png";
    ASSERT_TRUE(Video::SaveScreenshot(path));
    SDL_Surface* png = IMG_Load(path.c_str());
    // Fatal, since the checks below dereference the surface.
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, 540);
    EXPECT_EQ(png->h, 960);
    // Background, red and blue make three; a blank or single-coloured picture fails here.
    EXPECT_GE(DistinctColours(png).size(), 3u);
    // Red spans columns 222 to 318 and blue 270 to 366. Columns 232 and 356 therefore each lie in
    // one sprite only, and 294 below is the middle of the shared strip.
    EXPECT_TRUE(Near(PixelOf(png, 232, 480), kRed)) << PixelOf(png, 232, 480);
    EXPECT_TRUE(Near(PixelOf(png, 356, 480), kBlue)) << PixelOf(png, 356, 480);
    EXPECT_TRUE(Near(PixelOf(png, 10, 10), {10, 10, 10, 255})) << PixelOf(png, 10, 10);
    const Rgba overlap = PixelOf(png, 294, 480);
    EXPECT_TRUE(Near(overlap, c.redOnTop ? kRed : kBlue)) << overlap;
    SDL_FreeSurface(png);
}

// Equal orders fall back to creation order: the blue sprite, made second, is on top.
INSTANTIATE_TEST_SUITE_P(Orders, SortingOrder,
                         ::testing::Values(OrderCase{5, 1, true}, OrderCase{0, 1, false},
                                           OrderCase{-3, -7, true}, OrderCase{2, 2, false}));

// Three ways to hide a sprite: its own object inactive, its renderer disabled, or its parent
// inactive. They sit at x = -1.5, 0 and 1.5, which are columns 126, 270 and 414.
TEST_F(RenderTest, OnlyEnabledSpritesOnActiveObjectsDraw) {
    MakeCamera(world());
    auto& inactive = MakeSprite(world(), kRed, {-1.5f, 0.0f}, 0);
    auto& disabled = MakeSprite(world(), kBlue, {0.0f, 0.0f}, 0);
    auto& parent = world().CreateObject("parent");
    auto& child = MakeSprite(world(), kGreen, {1.5f, 0.0f}, 0);
    // The parent stays at the origin, so the child's place is the same before and after.
    child.gameObject().SetParent(&parent);
    inactive.gameObject().SetActive(false);
    disabled.SetEnabled(false);
    parent.SetActive(false);
    world().RunFrame();
    const Image frame = Frame();
    for (const int x : {126, 270, 414}) EXPECT_TRUE(Near(frame.At(x, 480), {10, 10, 10, 255})) << x;

    // Switching two of them back on shows that hiding loses nothing: the child returns through its
    // parent alone, without being touched itself.
    disabled.SetEnabled(true);
    parent.SetActive(true);
    world().RunFrame();
    const Image after = Frame();
    EXPECT_TRUE(Near(after.At(270, 480), kBlue));
    EXPECT_TRUE(Near(after.At(414, 480), kGreen));
}

// Each shape is probed once inside and once just outside, so a transform that is ignored fails at
// least one of the two checks.
TEST_F(RenderTest, SpritesFollowPositionScaleRotationAndSizeOverride) {
    MakeCamera(world());
    // A 2 x 0.25 unit bar, turned upright: it covers points above the centre, not beside it.
    auto& bar = MakeSprite(world(), kRed, {-1.0f, 1.0f}, 0);
    // The override replaces the size taken from the picture: 192 x 24 pixels before the turn.
    bar.size = Vec2{2.0f, 0.25f};
    bar.gameObject().SetLocalRotationDeg(90.0f);
    // Scaled by 0.5 through its parent: half a unit wide.
    auto& parent = world().CreateObject("parent");
    parent.SetLocalScale({0.5f, 0.5f});
    parent.SetPosition({1.5f, -1.0f});
    // Placed in world space before it gets its parent. The checks expect SetParent to keep that
    // world position while the parent's scale takes effect, so the centre stays at (1.5, -1) and
    // only the size halves.
    auto& small = MakeSprite(world(), kBlue, {1.5f, -1.0f}, 0);
    small.gameObject().SetParent(&parent);
    world().RunFrame();
    const Image f = Frame();
    const Vec2 barCentre{270.0f - 96.0f, 480.0f - 96.0f};
    // Upright, the bar reaches 96 pixels up and 12 sideways, so 80 up is inside and 40 sideways is
    // outside. Without the rotation both results would be reversed.
    EXPECT_TRUE(Near(f.At(static_cast<int>(barCentre.x), static_cast<int>(barCentre.y - 80)), kRed));
    EXPECT_FALSE(Near(f.At(static_cast<int>(barCentre.x + 40), static_cast<int>(barCentre.y)), kRed));
    const Vec2 smallCentre{270.0f + 144.0f, 480.0f + 96.0f};
    // Half of 48 pixels is 24, so 20 to the right is inside and 30 is outside; at full scale, 30
    // would still be blue.
    EXPECT_TRUE(Near(f.At(static_cast<int>(smallCentre.x + 20), static_cast<int>(smallCentre.y)), kBlue));
    EXPECT_FALSE(Near(f.At(static_cast<int>(smallCentre.x + 30), static_cast<int>(smallCentre.y)), kBlue));
}

TEST_F(RenderTest, TexturesAreMadeAgainAfterVideoReinit) {
    MakeCamera(world());
    MakeSprite(world(), kRed, {0.0f, 0.0f}, 0);
    // This first frame is what fills the texture cache. Without it the sprite would make its first
    // texture after the second Init and the test would prove nothing.
    world().RunFrame();
    EXPECT_TRUE(Near(Frame().At(270, 480), kRed));
    // The sprite's cached texture belonged to the old renderer; drawing must not use it.
    VideoOptions options;
    options.headless = true;
    ASSERT_TRUE(Video::Init(options));
    world().RunFrame();
    EXPECT_TRUE(Near(Frame().At(270, 480), kRed));
}

TEST_F(RenderTest, LineRendererDrawsAThickBandAlongItsPoints) {
    MakeCamera(world());
    auto& o = world().CreateObject("line");
    auto& line = o.AddComponent<LineRenderer>();
    // On screen the line runs from (78, 480) to (270, 480) and then up to (270, 288).
    line.points = {{-2.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 2.0f}};
    line.width = 0.25f;  // 24 pixels
    line.color = Color::Rgb(kGreen.r, kGreen.g, kGreen.b);
    // Local points follow the object.
    auto& local = world().CreateObject("local").AddComponent<LineRenderer>();
    local.useWorldSpace = false;
    local.points = {{0.0f, 0.0f}, {1.0f, 0.0f}};
    local.width = 0.25f;
    local.color = Color::Rgb(kBlue.r, kBlue.g, kBlue.b);
    local.gameObject().SetPosition({0.5f, -2.0f});
    world().RunFrame();
    const Image f = Frame();
    EXPECT_TRUE(Near(f.At(174, 480), kGreen));             // on the first segment
    EXPECT_TRUE(Near(f.At(174, 490), kGreen));             // inside its width
    EXPECT_TRUE(Near(f.At(270, 400), kGreen));             // on the second segment
    EXPECT_TRUE(Near(f.At(174, 500), {10, 10, 10, 255}));  // beyond its width
    EXPECT_TRUE(Near(f.At(300, 400), {10, 10, 10, 255}));  // beside the upright segment
    EXPECT_TRUE(Near(f.At(150, 480 - 150), {10, 10, 10, 255}));
    EXPECT_TRUE(Near(f.At(366, 672), kBlue));  // local (0.5..1.5, -2) in world
    // The blue line starts at column 318, so column 300 is 18 pixels before it, more than half the
    // line's width.
    EXPECT_TRUE(Near(f.At(300, 672), {10, 10, 10, 255}));
}

// The unwritable path is tried while video still runs, so that failure can only come from the
// path. After Shutdown the folder is a usable one, which leaves the absent video as the cause.
TEST_F(RenderTest, ScreenshotFailsWithoutVideoAndForAnUnwritablePath) {
    world().RunFrame();
    EXPECT_FALSE(Video::SaveScreenshot("/nonexistent-dir/shot.png"));
    Video::Shutdown();
    testing_support::TempDir dir;
    EXPECT_FALSE(Video::SaveScreenshot(dir / "none.png"));
}

// A window on SDL's dummy driver: no display needed, but the real window, renderer and event mapping.
class WindowedVideo : public RenderTest {
  protected:
    void SetUp() override {
        // The base fixture goes first and the second Init then replaces its video with a window.
        // If that fails the test body is skipped, but gtest still calls TearDown.
        RenderTest::SetUp();
        VideoOptions options;
        options.headless = false;
        options.vsync = false;
        if (!Video::Init(options)) GTEST_SKIP() << "no window possible: " << SDL_GetError();
    }
    void TearDown() override {
        // The quit request is static state that outlives the fixture, so it would otherwise reach
        // the next test.
        Application::ResetQuit();
        RenderTest::TearDown();
    }
    // As a member it is set when the fixture is constructed, before SetUp, because SDL reads the
    // variable when its video starts.
    ScopedEnv _driver{"SDL_VIDEODRIVER", "dummy"};
};

TEST_F(WindowedVideo, EventsInAWideWindowMapToTheLetterboxedScreen) {
    // Twice as wide as the portrait screen: 270 pixel bars left and right.
    SDL_SetWindowSize(Video::window(), 1080, 960);
    // Lets SDL deal with the resize before the input events are queued behind it.
    SDL_PumpEvents();
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.windowID = SDL_GetWindowID(Video::window());
    down.button.button = SDL_BUTTON_LEFT;
    down.button.state = SDL_PRESSED;
    down.button.x = 270 + 100;
    down.button.y = 200;
    SDL_PushEvent(&down);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.windowID = down.button.windowID;
    finger.tfinger.fingerId = 77;
    // SDL gives finger positions as fractions of the window, not pixels: 324 / 1080 = 0.3, which
    // is 54 pixels past the left bar.
    finger.tfinger.x = (270.0f + 54.0f) / 1080.0f;
    finger.tfinger.y = 0.5f;
    SDL_PushEvent(&finger);
    world().RunFrame();
    // The button numbers differ: SDL's left button is 1, while Input calls it 0.
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_NEAR(Input::mousePosition().x, 100.0f, 1.0f);
    EXPECT_NEAR(Input::mousePosition().y, 200.0f, 1.0f);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_NEAR(Input::GetTouch(0).position.x, 54.0f, 1.0f);
    EXPECT_NEAR(Input::GetTouch(0).position.y, 480.0f, 1.0f);
    // The game's screen keeps its size whatever the window's, so the bars never show in its
    // coordinates.
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
}

// The window is 1080 wide but the picture must be 540, so the side bars are cut off. The sprite's
// centre is then at column 270 rather than 540, and (5, 5) is camera background instead of bar.
TEST_F(WindowedVideo, ScreenshotReadsTheDrawnFrameAtTheViewportSize) {
    SDL_SetWindowSize(Video::window(), 1080, 960);
    SDL_PumpEvents();
    MakeCamera(world(), Color::Rgb(10, 10, 10));
    MakeSprite(world(), kRed, {0.0f, 0.0f}, 0);
    world().RunFrame();
    testing_support::TempDir dir;
    ASSERT_TRUE(Video::SaveScreenshot(dir / "window.png"));
    SDL_Surface* png = IMG_Load((dir / "window.png").c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 540);
    EXPECT_EQ(png->h, 960);
    EXPECT_TRUE(Near(PixelOf(png, 270, 480), kRed)) << PixelOf(png, 270, 480);
    EXPECT_TRUE(Near(PixelOf(png, 5, 5), {10, 10, 10, 255})) << PixelOf(png, 5, 5);
    SDL_FreeSurface(png);
}

TEST_F(WindowedVideo, ClosingTheWindowRequestsQuit) {
    // Clears any earlier request, so a true result below can only come from the pushed event.
    Application::ResetQuit();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    world().RunFrame();
    EXPECT_TRUE(Application::QuitRequested());
}

TEST_F(RenderTest, SkippedFramesAreDrawnWhenTheFrameIsRead) {
    // Puts the static setting back however the test body ends, so later tests draw each frame
    // again.
    struct Restore {
        ~Restore() { Renderer::SetDrawEveryFrame(true); }
    } restore;
    Renderer::SetDrawEveryFrame(false);
    MakeCamera(world());
    auto& sprite = MakeSprite(world(), kRed, {0.0f, 0.0f}, 0);
    world().RunFrame();
    EXPECT_TRUE(Near(Frame().At(270, 480), kRed));
    sprite.gameObject().SetPosition({1.5f, 0.0f});
    world().RunFrame();
    // With drawing skipped, reading the frame has to draw the current scene. Red at column 414 and
    // background at 270 show that this is the moved sprite and not the picture read before.
    const Image f = Frame();
    EXPECT_TRUE(Near(f.At(414, 480), kRed));
    EXPECT_TRUE(Near(f.At(270, 480), {10, 10, 10, 255}));
}

// Compares channels exactly, without tolerance, because an icon is copied and not rendered. The
// first check relies on no icon having been set earlier in the process.
TEST(WindowIconTest, TheKeptPictureBecomesAnRgbaSurfacePixelForPixel) {
    EXPECT_EQ(WindowIconSurface(), nullptr) << "no icon before one is handed over";
    Image icon(3, 2);
    icon.At(0, 0) = kRed;
    icon.At(2, 0) = kBlue;
    icon.At(1, 1) = Rgba{20, 220, 40, 128};  // half see-through stays so
    SetWindowIcon(icon);
    const auto surface = WindowIconSurface();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->w, 3);
    EXPECT_EQ(surface->h, 2);
    // The last case is a pixel never written above, which must come out as fully transparent
    // black.
    const struct {
        int x, y;
        Rgba colour;
    } cases[] = {{0, 0, kRed}, {2, 0, kBlue}, {1, 1, {20, 220, 40, 128}}, {0, 1, {0, 0, 0, 0}}};
    for (const auto& c : cases) {
        // PixelOf frees only its own converted copy; the surface stays with its smart pointer.
        const Rgba p = PixelOf(surface.get(), c.x, c.y);
        EXPECT_EQ(p.r, c.colour.r) << c.x << "," << c.y;
        EXPECT_EQ(p.g, c.colour.g) << c.x << "," << c.y;
        EXPECT_EQ(p.b, c.colour.b) << c.x << "," << c.y;
        EXPECT_EQ(p.a, c.colour.a) << c.x << "," << c.y;
    }
    SetWindowIcon({});
    EXPECT_EQ(WindowIconSurface(), nullptr) << "an empty picture takes the icon away";
}
