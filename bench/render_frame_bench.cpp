// Drawing cost of a busy headless frame: a board of 120 bubble sprites, an aim line and a HUD of texts,
// buttons and panels. The texture and text caches must keep a steady frame free of uploads and renders;
// a frame at rest must cost only the check that nothing changed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/camera.h"
#include "platform/line_renderer.h"
#include "platform/renderer.h"
#include "platform/sprite_renderer.h"
#include "platform/time.h"
#include "platform/ui/ui_factory.h"
#include "platform/ui/ui_text.h"
#include "platform/video.h"
#include "platform/world.h"

using namespace platform;

namespace {

SpriteRef Disc(int diameter, Rgba c) {
    auto image = std::make_shared<Image>(diameter, diameter);
    const float r = diameter * 0.5f;
    for (int y = 0; y < diameter; ++y)
        for (int x = 0; x < diameter; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            const float a = std::clamp(r - d, 0.0f, 1.0f);
            image->At(x, y) = a > 0 ? Rgba{c.r, c.g, c.b, static_cast<std::uint8_t>(a * 255)} : Rgba{};
        }
    auto s = std::make_shared<Sprite>();
    s->image = image;
    s->pixelsPerUnit = 96.0f;
    return s;
}

void StartHeadlessVideo() {
    VideoOptions options;
    options.headless = true;
    Video::Init(options);
    Renderer::Install();
}

void BuildScene() {
    World::Reset();
    Time::UseFixedFrameTime(1.0f / 60.0f);
    World& w = World::Get();
    w.CreateObject("camera").AddComponent<Camera>();
    const SpriteRef colours[] = {Disc(64, {230, 60, 60, 255}), Disc(64, {60, 160, 230, 255}),
                                 Disc(64, {250, 200, 40, 255}), Disc(64, {80, 200, 90, 255})};
    for (int row = 0; row < 12; ++row)
        for (int col = 0; col < 10; ++col) {
            GameObject& b = w.CreateObject("bubble");
            b.SetPosition({-2.5f + col * 0.55f, 4.0f - row * 0.55f});
            b.AddComponent<SpriteRenderer>(colours[(row * 7 + col * 3) % 4]).size = Vec2{0.55f, 0.55f};
        }
    auto& line = w.CreateObject("aim").AddComponent<LineRenderer>();
    line.points = {{0, -4}, {-1.5f, -1}, {1, 2}};
    line.width = 0.05f;
    GameObject& canvas = UIFactory::CreateCanvas("hud");
    const UISkin panel{Color{0, 0, 0, 0.4f}, {}, {}};
    UIFactory::CreateImage(canvas, "bar", {UIAnchor::StretchTop, {}, {0, 90}}, panel);
    for (int i = 0; i < 4; ++i)
        UIFactory::CreateText(canvas, "stat", {UIAnchor::TopLeft, {20.0f + i * 130.0f, 20}, {120, 50}},
                              "Score " + std::to_string(1000 * i), 24);
    UIFactory::CreateButton(canvas, "pause", {UIAnchor::BottomRight, {-20, -20}, {120, 60}},
                            {Color::Rgb(60, 170, 90), {}, {}}, "Pause");
}

void BM_HeadlessFrame(benchmark::State& state) {
    StartHeadlessVideo();
    BuildScene();
    World::Get().RunFrames(3);  // uploads and text renders happen here
    for (auto _ : state) {
        // Every frame drawn, as when something on screen moves.
        Renderer::Invalidate();
        World::Get().RunFrame();
    }
    World::Reset();
    Renderer::Uninstall();
    Video::Shutdown();
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMillisecond);

// The same screen at rest: the renderer only finds that the picture is unchanged and shows nothing.
void BM_HeadlessFrameAtRest(benchmark::State& state) {
    StartHeadlessVideo();
    BuildScene();
    World::Get().RunFrames(3);
    const std::uint64_t shown = Renderer::presentedFrameCount();
    for (auto _ : state) World::Get().RunFrame();
    if (Renderer::presentedFrameCount() != shown) state.SkipWithError("a frame at rest was shown");
    World::Reset();
    Renderer::Uninstall();
    Video::Shutdown();
}
BENCHMARK(BM_HeadlessFrameAtRest)->Unit(benchmark::kMicrosecond);

// Whole frames (0) or only the changed rects (1), as a window drawn on the processor does.
void UseDamageTracking(const benchmark::State& state) {
    Renderer::SetDamageTracking(state.range(0) ? DamageTracking::On : DamageTracking::Off);
}

void EndScene() {
    World::Reset();
    Renderer::SetDamageTracking(DamageTracking::Auto);
    Renderer::Uninstall();
    Video::Shutdown();
}

// Logical pixels shown per frame, beside the time.
void CountPixels(benchmark::State& state, std::uint64_t pixelsBefore, std::uint64_t framesBefore) {
    const std::uint64_t frames = Renderer::presentedFrameCount() - framesBefore;
    state.counters["px_per_frame"] =
        frames ? static_cast<double>(Renderer::presentedPixelCount() - pixelsBefore) / frames : 0.0;
}

// The same frame where one label changes every frame (a running clock): one text render per frame, and
// with damage tracking only the label's rect drawn.
void BM_HeadlessFrameWithChangingLabel(benchmark::State& state) {
    StartHeadlessVideo();
    UseDamageTracking(state);
    BuildScene();
    UIText* clock = World::Get().FindObjectOfType<UIText>();
    World::Get().RunFrames(3);
    const std::uint64_t pixels = Renderer::presentedPixelCount();
    const std::uint64_t frames = Renderer::presentedFrameCount();
    int tick = 0;
    for (auto _ : state) {
        clock->text = "Time " + std::to_string(tick++ % 100);
        World::Get().RunFrame();
    }
    CountPixels(state, pixels, frames);
    EndScene();
}
BENCHMARK(BM_HeadlessFrameWithChangingLabel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One bubble of the board moving every frame (a fall): with damage tracking its old and new place only.
void BM_HeadlessFrameWithOneMovingBubble(benchmark::State& state) {
    StartHeadlessVideo();
    UseDamageTracking(state);
    BuildScene();
    GameObject* bubble = World::Get().Find("bubble");
    World::Get().RunFrames(3);
    const std::uint64_t pixels = Renderer::presentedPixelCount();
    const std::uint64_t frames = Renderer::presentedFrameCount();
    int tick = 0;
    for (auto _ : state) {
        bubble->SetPosition({-2.5f, 4.0f - 0.05f * static_cast<float>(tick++ % 60)});
        World::Get().RunFrame();
    }
    CountPixels(state, pixels, frames);
    EndScene();
}
BENCHMARK(BM_HeadlessFrameWithOneMovingBubble)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
