// The gun game's aim preview: one look-ahead (copying the board into a world of its own and flying the
// throw to its landing cell), and one whole frame of the game while the player drags the aim, which
// recomputes the preview every frame. Dragging should cost a small part of a 60 Hz frame (16.7 ms).
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "generation/bubble_game_setting.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/world.h"
#include "shooter/bubble_visualise_trojectory.h"
#include "shooter/gungame_scene.h"
#include "shooter/throw_ball_system.h"
#include "shooter/throw_bubble_creator.h"
#include "shooter/throw_simulation.h"

using namespace bubbles;

namespace {

// A board of `rows` filled rows, at rest with a bubble waiting on the launcher.
GunGameScene BuildBoard(int rows) {
    PrepareBenchWorld(7);
    std::string text;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 9; ++c)
            text += std::to_string(r) + ":" + std::to_string(c) + "=" + std::to_string((r * 3 + c) % 4) + ";";
    for (int r = rows; r < 12; ++r) text += std::to_string(r) + ":0=-1;";
    GunGameSceneOptions options;
    options.board = text;
    options.descent = false;
    GunGameScene scene = BuildGunGameBoard(options);
    for (int i = 0; i < 600 && !GunBoardAtRest(); ++i) platform::World::Get().RunFrame();
    return scene;
}

// A bank shot off the right wall up into the board.
constexpr platform::Vec2 kAim{2.6f, -1.0f};

void BM_GunPreviewOneAim(benchmark::State& state) {
    GunGameScene scene = BuildBoard(static_cast<int>(state.range(0)));
    const BubbleBehaviour& waiting = *scene.launcher->lastSpawnBubble;
    const platform::Vec2 force = scene.thrower->ThrowForce(kAim);
    ThrowSimulationSettings settings;
    settings.offsetRadius = BubbleGameSetting::Instance->CurrentBubbleSettingsPreset.offset;
    int steps = 0;
    for (auto _ : state) {
        const ThrowPrediction p = SimulateThrow(waiting, force, settings);
        steps = p.steps;
        benchmark::DoNotOptimize(p.cell);
    }
    state.counters["steps"] = benchmark::Counter(static_cast<double>(steps));
}

void BM_GunFrameWhileAiming(benchmark::State& state) {
    GunGameScene scene = BuildBoard(static_cast<int>(state.range(0)));
    platform::Input::Install();
    const platform::Vec2 screen = platform::Camera::main()->WorldToScreenPoint(kAim);
    platform::Input::InjectMouseDown(screen);
    platform::World::Get().RunFrame();
    for (auto _ : state) {
        // The pointer stays held: every frame recomputes the preview for the held aim.
        platform::Input::InjectMouseMove(screen);
        platform::World::Get().RunFrame();
    }
    state.counters["visible"] = benchmark::Counter(scene.preview->Visible ? 1.0 : 0.0);
}

}  // namespace

// filled rows of the 9 x 12 board
BENCHMARK(BM_GunPreviewOneAim)->Arg(5)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GunFrameWhileAiming)->Arg(5)->Arg(10)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
