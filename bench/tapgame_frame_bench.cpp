// The tap game's own cost per frame (rules, motion, physics queries; nothing drawn) during a headless
// autoplay on a 12 x 20 board with refill: each settled board gets the best move at once.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench_support.h"
#include "board/matrix_static.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/world.h"
#include "tapgame/tapgame_scene.h"

using namespace bubbles;

namespace {
void BuildMatch(TypeMoveGroup mode, TypeRepositions motion) {
    PrepareBenchWorld(11);
    TapGameSceneOptions options;
    options.columns = 12;
    options.rows = 20;
    options.colours = 5;
    options.refill = true;
    options.unlimitedTime = true;
    options.mode = mode;
    options.motion = motion;
    BuildTapGameBoard(options);
    platform::World::Get().RunFrames(5);
}

void BM_TapGameFrame(benchmark::State& state) {
    const auto mode = static_cast<TypeMoveGroup>(state.range(0));
    const auto motion = static_cast<TypeRepositions>(state.range(1));
    BuildMatch(mode, motion);
    long pops = 0;
    for (auto _ : state) {
        if (TapMatchEnded()) {
            state.PauseTiming();
            BuildMatch(mode, motion);
            state.ResumeTiming();
        }
        if (AutoplayTurn(true)) ++pops;
        platform::World::Get().RunFrame();
    }
    state.counters["pops"] = benchmark::Counter(static_cast<double>(pops));
    state.counters["frames"] = benchmark::Counter(static_cast<double>(state.iterations()));
}
}  // namespace

// mode (Upper 0, Left 1), motion (All 0, Rows 1)
BENCHMARK(BM_TapGameFrame)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
