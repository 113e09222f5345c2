// The frame loop's own cost: 2,000 objects with a few components each, updating and running routines.
#include <benchmark/benchmark.h>

#include "platform/time.h"
#include "platform/world.h"

using namespace platform;

namespace {
// Fills the world with small components so that one RunFrame passes through Update, FixedUpdate
// and routines waiting on a timer. BuildWorld resets the shared world, fixes the frame time and
// runs one frame untimed, which keeps start-up out of the results. Both benchmarks build first and
// reset the world at the end, so no objects carry over into the next run.
struct Mover : Component {
    Vec2 velocity{0.01f, -0.02f};
    void Update() override {
        gameObject().SetLocalPosition(gameObject().localPosition() + velocity * Time::deltaTime());
    }
};

struct Spinner : Component {
    float angle = 0.0f;
    void Update() override { angle += 90.0f * Time::deltaTime(); }
    void FixedUpdate() override { angle *= 0.999f; }
};

struct Pulser : Component {
    int pulses = 0;
    void Start() override { StartRoutine(Loop()); }
    // Never finishes by itself. All pulsers start in the same frame and wait equally long, so they
    // wake together: at 1/60 s a frame, 0.1 s is about six frames of waiting, then one frame of
    // work for all.
    Routine Loop() {
        while (true) {
            co_await Wait(0.1f);
            ++pulses;
            co_await NextFrame();
        }
    }
};

void BuildWorld(int objects) {
    World::Reset();
    Time::UseFixedFrameTime(1.0f / 60.0f);
    GameObject& root = World::Get().CreateObject("root");
    for (int i = 0; i < objects; ++i) {
        // Objects 0, 10, 20 and so on get no parent; with 2,000 objects that leaves 1,800 under
        // root.
        GameObject& o = World::Get().CreateObject("o", i % 10 == 0 ? nullptr : &root);
        o.AddComponent<Mover>();
        o.AddComponent<Spinner>();
        o.AddComponent<Pulser>();
    }
    World::Get().RunFrame();  // Start everything
}
}  // namespace

static void BM_FrameLoop(benchmark::State& state) {
    BuildWorld(static_cast<int>(state.range(0)));
    for (auto _ : state) World::Get().RunFrame();
    state.counters["objects"] = static_cast<double>(state.range(0));
    World::Reset();
}
BENCHMARK(BM_FrameLoop)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Creation and end-of-frame removal churn: 100 objects a frame come and go.
static void BM_SpawnAndDestroy(benchmark::State& state) {
    BuildWorld(2000);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            GameObject& o = World::Get().CreateObject("tmp");
            o.AddComponent<Mover>();
            Destroy(&o);
        }
        // This frame removes the 100 marked objects, so each pass starts again from the same
        // population; its time includes updating the standing 2,000.
        World::Get().RunFrame();
    }
    World::Reset();
}
BENCHMARK(BM_SpawnAndDestroy)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
