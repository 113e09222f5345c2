// The arcade scene's cost per frame (nothing drawn): resting, and while the player drags the aim, when
// every frame steps the physics world ahead for the 75 points of the preview.
#include <benchmark/benchmark.h>

#include "app/scene_registry.h"
#include "arcade/game_controller.h"
#include "arcade/input_system.h"
#include "bench_support.h"
#include "platform/camera.h"
#include "platform/scene_manager.h"
#include "platform/world.h"

namespace {

arcade::GameController* BuildMatch() {
    PrepareBenchWorld(5);
    platform::SceneManager::ClearRegistry();
    app::CommandLine o;
    o.seed = 5;
    o.periodic = "off";
    app::RegisterScenes({o, 5});
    app::StartFirstScene("Arcade");
    platform::World::Get().RunFrames(5);
    return platform::FindObjectOfType<arcade::GameController>();
}

void BM_ArcadeFrame(benchmark::State& state) {
    const bool aiming = state.range(0) != 0;
    arcade::GameController* controller = BuildMatch();
    if (!controller || !controller->Input()) {
        state.SkipWithError("no arcade controller");
        return;
    }
    const platform::Vec2 screen = platform::Camera::main()->WorldToScreenPoint({1.0f, -1.0f});
    const arcade::Vector3 drag{screen.x, screen.y, 0.0f};
    if (aiming) controller->Input()->TapDown.Invoke(drag);
    for (auto _ : state) {
        if (aiming) controller->Input()->Tap.Invoke(drag);
        platform::World::Get().RunFrame();
    }
}

}  // namespace

// 0: resting, 1: dragging the aim
BENCHMARK(BM_ArcadeFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
