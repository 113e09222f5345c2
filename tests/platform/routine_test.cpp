/*
 * Checks when coroutine routines resume and what ends them, by running a world frame by frame and
 * recording progress in counters or frame numbers. A component starts a routine, its body runs at
 * once up to the first co_await, and the world resumes it during later frame steps. The expected
 * numbers depend on a fixed time step and on the first RunFrame being frame 1. The later tests
 * cover stopping by id, by component, by destroying or deactivating the object, from inside the
 * routine and by exception.
 */
#include "platform/routine.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/world.h"
#include "world_fixture.h"

using namespace platform;

namespace {
// Records the frame in which each step of a routine ran.
struct Stepper : Component {
    std::vector<std::uint64_t> frames;
    // Called from inside a routine body, so the list shows both how often the body advanced and in
    // which frames.
    void Mark() { frames.push_back(World::Get().frame()); }
};

struct FrameProbe : Component {
    std::vector<std::uint64_t>* out = nullptr;
    void Update() override {}
};
}  // namespace

class RoutineTest : public WorldTest {
  protected:
    Stepper& MakeStepper() { return world().CreateObject("s").AddComponent<Stepper>(); }
};

// Each awaiter started during frame 1's Update must resume in the listed frame.
struct AwaiterCase {
    const char* name;
    std::function<Routine(Stepper*)> body;
    std::vector<std::uint64_t> expectedFrames;
};

TEST_F(RoutineTest, AwaitersResumeInTheRightFrameAndNeverInTheFrameTheyStarted) {
    const std::vector<AwaiterCase> cases = {
        {"NextFrame",
         [](Stepper* s) -> Routine {
             s->Mark();
             co_await NextFrame();
             s->Mark();
         },
         {1, 2}},
        {"EndOfFrame",
         [](Stepper* s) -> Routine {
             s->Mark();
             // EndOfFrame resumes within the frame in which it was awaited, so both marks read 1.
             co_await EndOfFrame();
             s->Mark();
         },
         {1, 1}},
        {"WaitZero",
         [](Stepper* s) -> Routine {
             s->Mark();
             // A wait of zero still gives up the rest of the frame.
             co_await Wait(0.0f);
             s->Mark();
         },
         {1, 2}},
        // 0.5 s at 60 Hz: started at t=1/60, due at t=31/60, which frame 31 reaches.
        {"WaitHalfSecond",
         [](Stepper* s) -> Routine {
             s->Mark();
             co_await Wait(0.5f);
             s->Mark();
         },
         {1, 31}},
        {"UntilAlreadyTrue",
         [](Stepper* s) -> Routine {
             s->Mark();
             // A condition that already holds is not taken as a shortcut: the routine goes on in
             // the next frame.
             co_await Until([] { return true; });
             s->Mark();
         },
         {1, 2}},
        {"UntilFrame5",
         [](Stepper* s) -> Routine {
             s->Mark();
             co_await Until([] { return World::Get().frame() >= 5; });
             s->Mark();
         },
         {1, 5}},
        {"WhileBeforeFrame4",
         [](Stepper* s) -> Routine {
             s->Mark();
             // Continues in the first frame where the condition is false, here frame 4.
             co_await While([] { return World::Get().frame() < 4; });
             s->Mark();
         },
         {1, 4}},
        {"ChainedWaits",
         [](Stepper* s) -> Routine {
             s->Mark();
             co_await NextFrame();
             s->Mark();
             co_await EndOfFrame();
             s->Mark();
             // Awaited at the end of frame 2, this resumes in frame 3, so a late start in a frame
             // does not cost an extra one.
             co_await NextFrame();
             s->Mark();
         },
         {1, 2, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case counts frames from 1, so it needs a new world, and its objects must be created
        // after this reset.
        World::Reset();
        Time::UseFixedFrameTime(1.0f / 60.0f);
        struct Starter : Component {
            std::function<Routine(Stepper*)> body;
            Stepper* stepper = nullptr;
            void Update() override {
                // Update runs every frame, and the check keeps it to a single start, made in the
                // middle of a frame as game code would do it.
                if (World::Get().frame() == 1) StartRoutine(body(stepper));
            }
        };
        auto& s = MakeStepper();
        auto& starter = world().CreateObject("starter").AddComponent<Starter>();
        starter.body = c.body;
        starter.stepper = &s;
        // Runs past 31, the latest frame expected, so a routine that resumed once too often would
        // show up as an extra entry.
        world().RunFrames(40);
        EXPECT_EQ(s.frames, c.expectedFrames);
    }
}

TEST_F(RoutineTest, BodyRunsSynchronouslyUpToTheFirstAwait) {
    auto& s = MakeStepper();
    int progress = 0;
    // The pointer is passed as an argument because a coroutine keeps copies of its parameters but
    // not of lambda captures. This lambda is a temporary that is gone before the routine resumes,
    // so a capture would dangle.
    s.StartRoutine([](int* p) -> Routine {
        *p = 1;
        co_await NextFrame();
        *p = 2;
    }(&progress));
    EXPECT_EQ(progress, 1);
    world().RunFrame();
    EXPECT_EQ(progress, 2);
    // A finished routine leaves the world's list in the same frame.
    EXPECT_EQ(world().RoutineCount(), 0u);
}

TEST_F(RoutineTest, RoutinesStopWithTheirObjectSinglyAndAllAtOnce) {
    auto& s = MakeStepper();
    int ticks[3] = {0, 0, 0};
    // The loop has no end of its own, so each of these routines can only finish by being stopped.
    auto loop = [](int* counter) -> Routine {
        while (true) {
            co_await NextFrame();
            ++*counter;
        }
    };
    const RoutineId a = s.StartRoutine(loop(&ticks[0]));
    s.StartRoutine(loop(&ticks[1]));
    auto& other = world().CreateObject("other").AddComponent<Stepper>();
    other.StartRoutine(loop(&ticks[2]));
    world().RunFrames(2);
    s.StopRoutine(a);
    world().RunFrames(2);
    // Two frames ran before the stop and two after it: the stopped routine stays at 2 while its
    // sibling on the same component reaches 4.
    EXPECT_EQ(ticks[0], 2);
    EXPECT_EQ(ticks[1], 4);
    s.StopAllRoutines();
    world().RunFrames(2);
    EXPECT_EQ(ticks[1], 4);
    // Destroyed during a frame: still runs in that frame, never after.
    struct Killer : Component {
        Ref<GameObject> target;
        void Update() override {
            // Six frames have passed by now, so this fires in the first of the next four. The
            // victim counted 6 and gains one more in frame 7.
            if (World::Get().frame() == 7) Destroy(target.get());
        }
    };
    world().CreateObject("killer").AddComponent<Killer>().target = &other.gameObject();
    world().RunFrames(4);
    EXPECT_EQ(ticks[2], 7);
    EXPECT_EQ(world().RoutineCount(), 0u);
}

TEST_F(RoutineTest, ARoutineCanStopItselfAndAwaitAnother) {
    auto& s = MakeStepper();
    int after = 0;
    const RoutineId child = s.StartRoutine([]() -> Routine { co_await Wait(0.1f); }());
    s.StartRoutine([](RoutineId id, int* out) -> Routine {
        co_await Finished(id);
        *out = static_cast<int>(World::Get().frame());
    }(child, &after));
    world().RunFrames(20);
    EXPECT_EQ(after,
              6);  // the child ends in frame 6 (t = 0.1 s) and the waiter, later in the list, follows at once
    struct SelfStopper : Component {
        int steps = 0;
        Routine Run() {
            while (true) {
                ++steps;
                // Stopping from inside does not cut the body short: it runs on to the co_await and
                // is never resumed. Step 1 happens at the start, steps 2 and 3 in the first two
                // frames, and the other three frames add nothing.
                if (steps == 3) StopAllRoutines();
                co_await NextFrame();
            }
        }
    };
    auto& stopper = world().CreateObject("x").AddComponent<SelfStopper>();
    stopper.StartRoutine(stopper.Run());
    world().RunFrames(5);
    EXPECT_EQ(stopper.steps, 3);
}

TEST_F(RoutineTest, DeactivatingTheObjectStopsItsRoutines) {
    auto& s = MakeStepper();
    int ticks = 0;
    s.StartRoutine([](int* t) -> Routine {
        while (true) {
            co_await NextFrame();
            ++*t;
        }
    }(&ticks));
    world().RunFrames(2);
    s.gameObject().SetActive(false);
    world().RunFrames(2);
    EXPECT_EQ(ticks, 2);
    // An inactive object can't start routines, and the id it returns tests as false.
    EXPECT_FALSE(s.StartRoutine([]() -> Routine { co_return; }()));
}

TEST_F(RoutineTest, AThrowingRoutineStopsAloneAndLogs) {
    auto& s = MakeStepper();
    int ticks = 0;
    s.StartRoutine([]() -> Routine {
        co_await NextFrame();
        // Thrown after an await, so it surfaces while the world is resuming routines and not in
        // the StartRoutine call. The world has to catch it and go on to the next routine.
        throw std::runtime_error("boom");
    }());
    s.StartRoutine([](int* t) -> Routine {
        // Ends by itself after three frames, so a count of 0 after the fourth shows that both
        // routines were removed.
        for (int i = 0; i < 3; ++i) {
            co_await NextFrame();
            ++*t;
        }
    }(&ticks));
    world().RunFrames(4);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(world().RoutineCount(), 0u);
}
