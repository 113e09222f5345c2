// The logic of one frame on a settled tap board (rules, routines, physics step; nothing drawn), for boards
// from 8 x 10 to 40 x 40. A board at rest should cost about the same per bubble at every size, and little.
#include <benchmark/benchmark.h>

#include <string>

#include "app/art/art_catalogue.h"
#include "bench_support.h"
#include "platform/renderer.h"
#include "platform/video.h"
#include "platform/world.h"
#include "tapgame/tapgame_scene.h"

using namespace bubbles;

namespace {
void BuildSettled(int columns, int rows, bool withArt = false) {
    PrepareBenchWorld(5);
    TapGameSceneOptions options;
    if (withArt)
        options.sprites = [](const std::string& name) { return art::ArtCatalogue::Get().Find(name); };
    options.columns = columns;
    options.rows = rows;
    options.colours = 5;
    options.refill = false;
    options.unlimitedTime = true;
    BuildTapGameBoard(options);
    for (int i = 0; i < 600 && !IsTapBoardSettled(); ++i) platform::World::Get().RunFrame();
    platform::World::Get().RunFrames(30);
}

void BM_SettledBoardFrame(benchmark::State& state) {
    const int columns = static_cast<int>(state.range(0));
    const int rows = static_cast<int>(state.range(1));
    BuildSettled(columns, rows);
    if (!IsTapBoardSettled()) state.SkipWithError("the board did not settle");
    for (auto _ : state) platform::World::Get().RunFrame();
    const double bubbles = static_cast<double>(columns) * rows;
    state.counters["bubbles"] = bubbles;
    state.counters["per_bubble_ns"] = benchmark::Counter(
        bubbles, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    platform::World::Reset();
}
// The same with the game's pictures and the renderer in the frame, as a window runs it: the renderer
// finds the picture unchanged every frame and draws nothing.
void BM_SettledBoardFrameWithRenderer(benchmark::State& state) {
    const int columns = static_cast<int>(state.range(0));
    const int rows = static_cast<int>(state.range(1));
    platform::VideoOptions video;
    video.headless = true;
    platform::Video::Init(video);
    platform::Renderer::Install();
    BuildSettled(columns, rows, true);
    const std::uint64_t shown = platform::Renderer::presentedFrameCount();
    for (auto _ : state) platform::World::Get().RunFrame();
    if (platform::Renderer::presentedFrameCount() != shown) state.SkipWithError("a settled board was drawn");
    state.counters["bubbles"] = static_cast<double>(columns) * rows;
    platform::World::Reset();
    platform::Renderer::Uninstall();
    platform::Video::Shutdown();
}
}  // namespace

BENCHMARK(BM_SettledBoardFrameWithRenderer)
    ->Args({8, 10})
    ->Args({12, 20})
    ->Args({40, 40})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_SettledBoardFrame)
    ->Args({8, 10})
    ->Args({12, 20})
    ->Args({20, 20})
    ->Args({30, 30})
    ->Args({40, 40})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
