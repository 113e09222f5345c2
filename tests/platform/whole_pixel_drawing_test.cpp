// Frames drawn in whole pixels (where damage is tracked): UI pictures come from copies stretched ahead and
// show the pixels their scaled copies show, so a small change on a large panel draws only its own pixels;
// sprites sit on whole pixels, so pictures offset alike from their parents step together.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "platform/camera.h"
#include "platform/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "render_fixture.h"

using namespace platform;

namespace {

// A picture whose every texel differs from its neighbours, with soft alpha, so any change in how it is
// sampled shows.
SpriteRef NoisySprite(int w, int h) {
    auto image = std::make_shared<Image>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image->At(x, y) = {
                static_cast<std::uint8_t>(x * 37 + y * 11), static_cast<std::uint8_t>(x * 5 + y * 53),
                static_cast<std::uint8_t>((x ^ y) * 29), static_cast<std::uint8_t>(120 + (x * y) % 136)};
    auto sprite = std::make_shared<Sprite>();
    sprite->name = "noisy";
    sprite->image = image;
    return sprite;
}

void MakeCamera(World& w) {
    w.CreateObject("camera").AddComponent<Camera>().backgroundColor = Color::Rgb(30, 40, 50);
}

GameObject& MakeCanvas(World& w) {
    auto& o = w.CreateObject("canvas");
    o.AddComponent<Canvas>();
    return o;
}

struct PictureCase {
    const char* name;
    ImageType type;
    Rect rect;
    SliceBorder border;
    bool preserveAspect;
    Color tint;
};
[[maybe_unused]] void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class StretchedAhead : public RenderTest, public ::testing::WithParamInterface<PictureCase> {
  protected:
    void TearDown() override {
        Renderer::SetDamageTracking(DamageTracking::Auto);
        RenderTest::TearDown();
    }
};

int DifferingPixels(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        const Rgba p = a.pixels[i], q = b.pixels[i];
        n += p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a;
    }
    return n;
}

// The first row from y0 to y1 (screen column 270) a white picture covers.
int TopOf(const Image& f, int y0, int y1) {
    for (int y = y0; y < y1; ++y)
        if (Near(f.At(270, y), {250, 250, 250, 255})) return y;
    return -1;
}

}  // namespace

TEST_P(StretchedAhead, ShowsThePixelsOfItsScaledCopies) {
    const PictureCase& c = GetParam();
    MakeCamera(world());
    auto& canvas = MakeCanvas(world());
    auto& o = world().CreateObject("picture", &canvas);
    o.AddComponent<UIRect>(UIAnchor::TopLeft, c.rect.position(), c.rect.size());
    auto& image = o.AddComponent<UIImage>(NoisySprite(40, 30), c.tint);
    image.type = c.type;
    image.border = c.border;
    image.preserveAspect = c.preserveAspect;

    Renderer::SetDamageTracking(DamageTracking::Off);
    world().RunFrame();
    const Image scaled = Frame();
    Renderer::SetDamageTracking(DamageTracking::Reference);
    Renderer::Invalidate();
    world().RunFrame();
    ASSERT_TRUE(Renderer::DrawsWholePixels());
    EXPECT_EQ(DifferingPixels(scaled, Frame()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, StretchedAhead,
    ::testing::Values(
        PictureCase{"SlicedAtFractionalPlace",
                    ImageType::Sliced,
                    {37.3f, 41.7f, 211.1f, 97.9f},
                    {10, 8, 12, 9},
                    false,
                    Color::White()},
        PictureCase{"SlicedSmallerThanItsBorders",
                    ImageType::Sliced,
                    {100, 300, 15, 11},
                    {10, 8, 12, 9},
                    false,
                    Color::White()},
        PictureCase{"SlicedTintedAndFaded",
                    ImageType::Sliced,
                    {20, 500, 480, 120},
                    {6, 6, 6, 6},
                    false,
                    {0.5f, 0.9f, 0.7f, 0.6f}},
        PictureCase{
            "SimpleStretched", ImageType::Simple, {12.6f, 80.2f, 333.3f, 71.5f}, {}, false, Color::White()},
        PictureCase{
            "SimpleKeepingItsAspect", ImageType::Simple, {50, 600, 300, 300}, {}, true, Color::White()},
        PictureCase{"SimpleOfItsOwnSize", ImageType::Simple, {200, 200, 40, 30}, {}, false, Color::White()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTest, ABarOnALargePanelDrawsOnlyTheBarWhenItGrows) {
    MakeCamera(world());
    auto& canvas = MakeCanvas(world());
    auto& panel = world().CreateObject("panel", &canvas);
    panel.AddComponent<UIRect>(UIAnchor::TopLeft, Vec2{10, 10}, Vec2{516, 92});
    panel.AddComponent<UIImage>(NoisySprite(40, 30)).SetSliced({10, 10, 10, 10});
    auto& bar = world().CreateObject("bar", &canvas);
    bar.AddComponent<UIRect>(UIAnchor::TopLeft, Vec2{350, 56}, Vec2{150, 22});
    auto& fill = bar.AddComponent<UIImage>(NoisySprite(30, 10));
    fill.type = ImageType::Filled;
    fill.fillAmount = 0.3f;

    Renderer::SetDamageTracking(DamageTracking::On);
    world().RunFrame();
    const std::uint64_t pixels = Renderer::presentedPixelCount();
    fill.fillAmount = 0.31f;
    world().RunFrame();
    const std::uint64_t drawn = Renderer::presentedPixelCount() - pixels;
    const Image partial = Frame();
    // The bar's rect, not the 516 x 92 panel under it.
    EXPECT_GT(drawn, 0u);
    EXPECT_LE(drawn, 150u * 22u);

    Renderer::SetDamageTracking(DamageTracking::Reference);
    Renderer::Invalidate();
    world().RunFrame();
    EXPECT_EQ(DifferingPixels(partial, Frame()), 0) << "the partial frame differs from the whole one";
    Renderer::SetDamageTracking(DamageTracking::Auto);
}

TEST_F(RenderTest, PicturesOffsetAlikeFromTheirParentsStepTogether) {
    Renderer::SetDamageTracking(DamageTracking::On);
    world().CreateObject("camera").AddComponent<Camera>();
    // Two rows a fraction of a pixel apart in their phase (96 pixels a unit): 0.3 and 0.8 of a pixel.
    GameObject* pictures[2] = {};
    const float rowsY[2] = {0.3f / 96.0f, 1.0f + 0.8f / 96.0f};
    for (int i = 0; i < 2; ++i) {
        auto& cell = world().CreateObject("cell");
        cell.SetPosition({0.0f, rowsY[i]});
        pictures[i] = &world().CreateObject("picture", &cell);
        pictures[i]->AddComponent<SpriteRenderer>(SolidSprite(20, 20, {250, 250, 250, 255}));
    }
    world().RunFrame();
    const int gap = TopOf(Frame(), 0, 430) - TopOf(Frame(), 430, 960);
    const std::uint64_t start = Renderer::presentedFrameCount();
    // A shared bob of a twentieth of a pixel a frame, three pixels in all.
    const float perFrame = 0.05f / 96.0f;
    for (int i = 1; i <= 60; ++i) {
        for (GameObject* p : pictures) p->SetLocalPosition({0.0f, perFrame * i});
        const std::uint64_t before = Renderer::presentedFrameCount();
        world().RunFrame();
        if (Renderer::presentedFrameCount() == before) continue;
        // Both pictures moved in this frame: they keep their distance to the pixel.
        const Image f = Frame();
        EXPECT_EQ(TopOf(f, 0, 430) - TopOf(f, 430, 960), gap) << "frame " << i;
    }
    // One frame per whole pixel, not one per row and half pixel.
    EXPECT_EQ(Renderer::presentedFrameCount() - start, 3u);
    Renderer::SetDamageTracking(DamageTracking::Auto);
}
