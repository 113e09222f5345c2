// UI layout and drawing, checked on the headless frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/camera.h"
#include "platform/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_group.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"
#include "render_fixture.h"

using namespace platform;

namespace {

// Each test builds a small scene under a canvas, runs one or more world frames, and then checks
// either the computed rects and text lines or the pixels read back from the headless frame. Layout
// and drawing happen in RunFrame, so results are read only after it. Tests that look at pixels
// also create a camera, whose clear colour must equal this constant: CountInk treats whatever
// differs from it as drawn. Positions are in a 540x960 logical screen with y growing downwards.
constexpr Rgba kBackground{10, 10, 10, 255};

GameObject& MakeCanvas(World& w, int order = 0) {
    auto& o = w.CreateObject("canvas");
    o.AddComponent<Canvas>(order);
    return o;
}

// Keep this colour in step with kBackground, or CountInk would count the empty screen as ink.
void MakeCamera(World& w) {
    w.CreateObject("camera").AddComponent<Camera>().backgroundColor = Color::Rgb(10, 10, 10);
}

struct LayoutCase {
    // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
    // digits or underscores.
    const char* name;
    bool inPanel;      // inside a 300x400 panel centred on the screen
    // Read only when inPanel is set; cases without a panel pass 1.
    float panelScale;  // the panel's local scale
    UIAnchor anchor;
    Vec2 position;
    Vec2 size;
    // In screen coordinates, even for an element inside a panel.
    Rect expected;
};
// Readable test names in the runner's listing.
[[maybe_unused]] void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class Layout : public RenderTest, public ::testing::WithParamInterface<LayoutCase> {};

// Counts pixels that differ from the background inside and outside a rect.
struct InkCount {
    int inside = 0;
    int outside = 0;
};

// Pixels are tested at their centres, so a rect with whole-number edges splits them without ties:
// for a left edge at 100, pixel 99 is outside at 99.5 and pixel 100 is inside at 100.5. The
// tolerance of 24 per channel ignores very faint traces.
InkCount CountInk(const Image& f, const Rect& r) {
    InkCount c;
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            if (Near(f.At(x, y), kBackground, 24)) continue;
            (r.Contains({x + 0.5f, y + 0.5f}) ? c.inside : c.outside)++;
        }
    }
    return c;
}

}  // namespace

TEST_P(Layout, RectsFollowAnchorsPivotsParentsAndScale) {
    const LayoutCase& c = GetParam();
    auto& canvas = MakeCanvas(world());
    GameObject* parent = &canvas;
    if (c.inPanel) {
        auto& panel = world().CreateObject("panel", &canvas);
        // Centred, the panel starts at (120, 280), since (540 - 300) / 2 = 120 and (960 - 400) / 2
        // = 280.
        panel.AddComponent<UIRect>(UIAnchor::Center, Vec2{}, Vec2{300, 400});
        // Scaling works about the panel's centre and also shrinks the child's offset and size. At
        // 0.5 the panel is 150x200 at (195, 380), so an offset of 5 becomes 2.5 and the child
        // lands at (197.5, 382.5) with a size of 5x5.
        panel.SetLocalScale({c.panelScale, c.panelScale});
        parent = &panel;
    }
    auto& o = world().CreateObject("element", parent);
    auto& rect = o.AddComponent<UIRect>(c.anchor, c.position, c.size);
    world().RunFrame();
    const Rect r = rect.screenRect();
    EXPECT_NEAR(r.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(r.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(r.width, c.expected.width, 1e-3f);
    EXPECT_NEAR(r.height, c.expected.height, 1e-3f);
}

// An anchor also sets which point of the element is placed: BottomRight puts its far corner at the
// offset, giving 540 - 10 - 50 = 480. On a stretched axis the size is added to the parent's:
// StretchInset is 540 - 40 = 500 wide and centred, so 20 remains on each side.
INSTANTIATE_TEST_SUITE_P(
    Cases, Layout,
    ::testing::Values(
        LayoutCase{"TopLeft", false, 1, UIAnchor::TopLeft, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        LayoutCase{"Centre", false, 1, UIAnchor::Center, {0, 0}, {200, 100}, {170, 430, 200, 100}},
        LayoutCase{"CentreMovedDown", false, 1, UIAnchor::Center, {0, 100}, {200, 100}, {170, 530, 200, 100}},
        LayoutCase{"BottomRight", false, 1, UIAnchor::BottomRight, {-10, -10}, {50, 50}, {480, 900, 50, 50}},
        LayoutCase{"Bottom", false, 1, UIAnchor::Bottom, {0, -40}, {300, 80}, {120, 840, 300, 80}},
        LayoutCase{"StretchTopBar", false, 1, UIAnchor::StretchTop, {0, 0}, {0, 80}, {0, 0, 540, 80}},
        LayoutCase{"StretchInset", false, 1, UIAnchor::Stretch, {0, 0}, {-40, -60}, {20, 30, 500, 900}},
        LayoutCase{"InPanel", true, 1, UIAnchor::TopLeft, {5, 5}, {10, 10}, {125, 285, 10, 10}},
        LayoutCase{"InPanelRight", true, 1, UIAnchor::Right, {-10, 0}, {40, 20}, {370, 470, 40, 20}},
        LayoutCase{"FillsPanel", true, 1, UIAnchor::Stretch, {0, 0}, {0, 0}, {120, 280, 300, 400}},
        LayoutCase{
            "InHalfScalePanel", true, 0.5f, UIAnchor::TopLeft, {5, 5}, {10, 10}, {197.5f, 382.5f, 5, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTest, StretchWithInsetsKeepsTheInsetsFromEachEdge) {
    auto& canvas = MakeCanvas(world());
    auto& rect = world().CreateObject("inset", &canvas).AddComponent<UIRect>();
    // The order is left, top, right, bottom: the width is 540 - 10 - 30 = 500 and the height 960 -
    // 20 - 40 = 900.
    rect.Stretch(10, 20, 30, 40);
    world().RunFrame();
    EXPECT_EQ(rect.screenRect(), (Rect{10, 20, 500, 900}));
}

TEST_F(RenderTest, UIDrawsOverTheWorldInCanvasOrder) {
    MakeCamera(world());
    world().CreateObject("sprite").AddComponent<SpriteRenderer>(SolidSprite(100, 100, {230, 20, 20, 255}),
                                                                1000);
    // The higher canvas is created first on purpose: drawing in creation order would put blue over
    // green and fail the first check.
    auto& high = MakeCanvas(world(), 5);
    auto& low = MakeCanvas(world(), 1);
    world().CreateObject("green", &high).AddComponent<UIRect>(UIAnchor::Center, Vec2{}, Vec2{40, 40});
    high.children().back()->AddComponent<UIImage>(Color::Rgb(20, 220, 40));
    world().CreateObject("blue", &low).AddComponent<UIRect>(UIAnchor::Center, Vec2{}, Vec2{80, 80});
    low.children().back()->AddComponent<UIImage>(Color::Rgb(20, 40, 230));
    world().RunFrame();
    const Image f = Frame();
    // Around the centre, green spans x 250 to 290, blue 230 to 310 and the sprite 220 to 320, so
    // the three sample points each meet a different top layer.
    EXPECT_TRUE(Near(f.At(270, 480), {20, 220, 40, 255}));  // top canvas
    EXPECT_TRUE(Near(f.At(300, 480), {20, 40, 230, 255}));  // lower canvas, still over the sprite
    EXPECT_TRUE(Near(f.At(316, 480), {230, 20, 20, 255}));  // the sprite beyond the UI

    // A faded group draws nothing; its alpha multiplies everything below it.
    high.AddComponent<UIGroup>().alpha = 0.0f;
    // The fade shows only after another frame; with green gone, the centre falls through to blue.
    world().RunFrame();
    EXPECT_TRUE(Near(Frame().At(270, 480), {20, 40, 230, 255}));
}

TEST_F(RenderTest, SlicedImageKeepsItsBorderWidthAtAnySize) {
    // 30x30: a 10 pixel red frame around green.
    auto image = std::make_shared<Image>(30, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool frame = x < 10 || y < 10 || x >= 20 || y >= 20;
            image->At(x, y) = frame ? Rgba{230, 20, 20, 255} : Rgba{20, 220, 40, 255};
        }
    auto sprite = std::make_shared<Sprite>();
    sprite->image = image;
    MakeCamera(world());
    auto& canvas = MakeCanvas(world());
    auto& o = world().CreateObject("panel", &canvas);
    o.AddComponent<UIRect>(UIAnchor::TopLeft, Vec2{100, 100}, Vec2{300, 200});
    // The four borders match the 10 pixel frame painted above, so the corners keep their size and
    // only the parts between them stretch.
    o.AddComponent<UIImage>(sprite).SetSliced({10, 10, 10, 10});
    world().RunFrame();
    const Image f = Frame();
    EXPECT_TRUE(Near(f.At(104, 200), {230, 20, 20, 255}, 16));  // left border
    EXPECT_TRUE(Near(f.At(250, 104), {230, 20, 20, 255}, 16));  // top border
    EXPECT_TRUE(Near(f.At(395, 295), {230, 20, 20, 255}, 16));  // bottom-right corner
    // Stretched as a whole it would be 100 pixels of red; sliced, the frame stays 10.
    EXPECT_TRUE(Near(f.At(125, 200), {20, 220, 40, 255}, 16));
    EXPECT_TRUE(Near(f.At(250, 200), {20, 220, 40, 255}, 16));
    // One pixel left of the panel, with the tighter default tolerance: the border must not bleed
    // outwards.
    EXPECT_TRUE(Near(f.At(99, 200), kBackground));
}

// A window of any size scales the logical screen by a factor that is rarely whole: the nine pieces of a
// sliced panel must still meet, leaving no line of what is behind the panel between them.
TEST_F(RenderTest, SlicedPiecesMeetWithoutSeamsAtAnyScale) {
    const Rgba panel{200, 120, 30, 255};
    auto sprite = SolidSprite(30, 30, panel);
    MakeCamera(world());
    auto& canvas = MakeCanvas(world());
    auto& o = world().CreateObject("panel", &canvas);
    // Fractional edges keep the pieces off whole pixels even at scale 1. The rect is also small
    // enough to stay within 540x960 at the largest scale: its right edge is then at 248.4 * 2 =
    // 496.8.
    const Rect r{37.3f, 41.7f, 211.1f, 97.9f};
    o.AddComponent<UIRect>(UIAnchor::TopLeft, r.position(), r.size());
    o.AddComponent<UIImage>(sprite).SetSliced({10, 10, 10, 10});
    for (const float scale : {1.0f, 0.8f, 1.3f, 1.37f, 1.851f, 1.9791f, 2.0f}) {
        ASSERT_EQ(SDL_RenderSetScale(Video::renderer(), scale, scale), 0);
        // Between passes only the renderer's scale changes, not the scene, so the earlier frame is
        // invalidated explicitly instead of counting on a scene change to cause a redraw.
        Video::InvalidateFrame();
        world().RunFrame();
        const Image f = Frame();
        // Every output pixel well inside the panel's scaled rect is the panel's.
        int seams = 0;
        // Two pixels are left out at each side because the outer edges may be partly blended with
        // the background. At scale 1.3 x runs from 50 up to but not including 320, for scaled
        // edges at 48.49 and 322.92.
        for (int y = static_cast<int>(r.y * scale) + 2; y < static_cast<int>(r.yMax() * scale) - 2; ++y)
            for (int x = static_cast<int>(r.x * scale) + 2; x < static_cast<int>(r.xMax() * scale) - 2; ++x)
                seams += Near(f.At(x, y), panel) ? 0 : 1;
        EXPECT_EQ(seams, 0) << "at scale " << scale;
    }
    // The scale is renderer state that outlasts the loop, so it is put back before the fixture
    // tears down.
    SDL_RenderSetScale(Video::renderer(), 1.0f, 1.0f);
}

TEST_F(RenderTest, TextWrapsAndDrawsInsideItsRect) {
    MakeCamera(world());
    auto& canvas = MakeCanvas(world());
    auto& o = world().CreateObject("label", &canvas);
    const Rect r{120, 300, 300, 300};
    o.AddComponent<UIRect>(UIAnchor::TopLeft, r.position(), r.size());
    auto& text = o.AddComponent<UIText>("Pop the bubbles before the time runs out", 32);
    text.upperCase = true;
    world().RunFrame();
    // More than one line proves that wrapping happened; the exact count is left open because it
    // depends on the font.
    EXPECT_GT(text.lines().size(), 1u);
    for (const auto& line : text.lines()) EXPECT_LE(line.width, r.width) << line.text;
    EXPECT_EQ(text.displayedText(), "POP THE BUBBLES BEFORE THE TIME RUNS OUT");
    const InkCount ink = CountInk(Frame(), r);
    // A low floor that shows text was really drawn, without tying the test to glyph shapes. The
    // zero outside then means something, as an empty frame would pass that check too.
    EXPECT_GT(ink.inside, 500);
    EXPECT_EQ(ink.outside, 0);
}

TEST_F(RenderTest, BestFitShrinksTextUntilItFits) {
    auto& canvas = MakeCanvas(world());
    auto& o = world().CreateObject("label", &canvas);
    o.AddComponent<UIRect>(UIAnchor::TopLeft, Vec2{0, 0}, Vec2{200, 40});
    auto& text = o.AddComponent<UIText>("Mehrspielermodus", 60);
    text.bestFit = true;
    // Without wrapping, a smaller font is the only way to fit the 200 pixel width, so the word
    // must stay on one line.
    text.wrap = false;
    world().RunFrame();
    EXPECT_LT(text.appliedFontSize(), 60);
    // Shrinking stops at minFontSize, so the applied size must lie from there up to, but not
    // including, the requested 60.
    EXPECT_GE(text.appliedFontSize(), text.minFontSize);
    ASSERT_EQ(text.lines().size(), 1u);
    EXPECT_LE(text.lines()[0].width, 200.0f);
}

TEST_F(RenderTest, ChildrenOfAClippingRectDrawOnlyInsideIt) {
    MakeCamera(world());
    auto& canvas = MakeCanvas(world());
    auto& viewport = world().CreateObject("viewport", &canvas);
    auto& rect = viewport.AddComponent<UIRect>(UIAnchor::TopLeft, Vec2{100, 100}, Vec2{200, 200});
    rect.clipChildren = true;
    auto& content = world().CreateObject("content", &viewport);
    // The content covers 50 to 450 on both axes while the viewport covers 100 to 300, so it sticks
    // out on all four sides and each edge of the clip is tested.
    content.AddComponent<UIRect>(UIAnchor::TopLeft, Vec2{-50, -50}, Vec2{400, 400});
    content.AddComponent<UIImage>(Color::Rgb(200, 200, 200));
    world().RunFrame();
    const InkCount ink = CountInk(Frame(), {100, 100, 200, 200});
    // An exact count catches a clip that is too tight as well: all 40000 pixels of the viewport
    // must be filled.
    EXPECT_EQ(ink.inside, 200 * 200);
    EXPECT_EQ(ink.outside, 0);
}
