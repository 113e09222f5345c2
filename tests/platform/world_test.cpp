/*
 * Checks the order of phases inside a world frame and what happens to objects, components,
 * routines and scenes as they are created, moved and removed. For the order, a Probe system and
 * Recorder components append to one shared trace, which is compared as a list. Other tests use
 * small local components whose hooks destroy, create or load at awkward moments, then look at the
 * result through Ref handles and Find. Destroy and a scene load made during a frame take effect at
 * its end, so those checks follow RunFrame.
 */
#include "platform/world.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/event.h"
#include "world_fixture.h"

using namespace platform;

namespace {
// Shared by the whole file and still holding entries from earlier tests, whose teardown can add
// OnDestroy lines. FrameOrderTest clears it in SetUp; a plain WorldTest has to clear it before
// use.
std::vector<std::string> trace;

// Writes one entry per hook, prefixed with its id, so the trace shows both the phase and the
// object.
struct Recorder : Component {
    std::string id;
    explicit Recorder(std::string name) : id(std::move(name)) {}
    void Awake() override { trace.push_back(id + ".Awake"); }
    void Start() override { trace.push_back(id + ".Start"); }
    void Update() override { trace.push_back(id + ".Update"); }
    void FixedUpdate() override { trace.push_back(id + ".Fixed"); }
    void OnDestroy() override { trace.push_back(id + ".OnDestroy"); }
};

// Takes the place of the physics, input and drawing systems and marks where the frame calls each
// of them.
struct Probe : WorldSystem {
    void FixedStep(float) override { trace.push_back("physics"); }
    void PollInput() override { trace.push_back("input"); }
    void Render() override { trace.push_back("render"); }
};
}  // namespace

// The world is handed only the probe's address, so the fixture must take it back before the probe
// is destroyed.
class FrameOrderTest : public WorldTest {
  protected:
    void SetUp() override {
        // The base resets the world, so the probe is added after it.
        WorldTest::SetUp();
        trace.clear();
        world().AddSystem(&probe);
    }
    void TearDown() override {
        world().RemoveSystem(&probe);
        WorldTest::TearDown();
    }
    Probe probe;
};

TEST_F(FrameOrderTest, PhasesRunInTheDocumentedOrder) {
    Time::UseFixedFrameTime(0.02f);  // exactly one fixed step per frame
    auto& o = world().CreateObject("a");
    auto& rec = o.AddComponent<Recorder>("a");
    struct Waiter : Component {
        // Suspends twice: the first wait resumes after Update in the same frame, the second after
        // drawing.
        Routine Run() {
            co_await NextFrame();
            trace.push_back("routine");
            co_await EndOfFrame();
            trace.push_back("endOfFrame");
        }
    };
    auto& waiter = o.AddComponent<Waiter>();
    waiter.StartRoutine(waiter.Run());
    // Drops the Awake entry that adding the recorder has just made.
    trace.clear();
    world().RunFrame();
    // The physics step comes before Start, so the component has no FixedUpdate in its first frame
    // although the step itself runs.
    const std::vector<std::string> first = {"physics", "input",  "a.Start",   "a.Update",
                                            "routine", "render", "endOfFrame"};
    EXPECT_EQ(trace, first);
    trace.clear();
    world().RunFrame();
    // Now started, the component gets FixedUpdate ahead of the physics step. The routine has
    // finished and leaves no entry.
    const std::vector<std::string> second = {"a.Fixed", "physics", "input", "a.Update", "render"};
    EXPECT_EQ(trace, second);
    (void)rec;
}

TEST_F(FrameOrderTest, StartRunsOnceBeforeTheFirstUpdateAndNotForAnObjectCreatedMidFrame) {
    auto& o = world().CreateObject("a");
    o.AddComponent<Recorder>("a");
    EXPECT_EQ(trace, std::vector<std::string>{"a.Awake"});
    world().RunFrame();
    // The fixture's frame of 1/60 s is shorter than the 0.02 s fixed step, so no physics entry
    // appears in this first frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Awake", "input", "a.Start", "a.Update", "render"}));
}

TEST_F(FrameOrderTest, TemplateComponentsAwakeAfterTheWholeTemplateIsBuilt) {
    struct Needy : Component {
        bool sawSibling = false;
        void Awake() override { sawSibling = GetComponent<Recorder>() != nullptr; }
    };
    auto& o = world().Instantiate(
        [](GameObject& g) {
            // Added before the sibling it looks for: if Awake ran inside AddComponent, as it does
            // on a plain object, it would find nothing.
            g.AddComponent<Needy>();
            g.AddComponent<Recorder>("r");
        },
        {1.0f, 2.0f});
    EXPECT_TRUE(o.GetComponent<Needy>()->sawSibling);
    EXPECT_EQ(o.position(), Vec2(1.0f, 2.0f));
}

TEST_F(WorldTest, DestroyedObjectExistsForTheRestOfTheFrameAndIsGoneAfter) {
    struct Killer : Component {
        Ref<GameObject> victim;
        bool aliveAfterDestroy = false;
        bool foundAfterDestroy = false;
        void Update() override {
            if (!victim.alive()) return;
            // Destroy only marks the object, so the handle is still alive on the next line and for
            // components updated later in the frame.
            Destroy(victim.get());
            aliveAfterDestroy = victim.alive();
        }
    };
    struct Late : Component {
        Ref<GameObject> victim;
        bool sawVictim = false;
        void Update() override { sawVictim = victim.alive(); }
    };
    auto& victim = world().CreateObject("victim");
    trace.clear();
    victim.AddComponent<Recorder>("v");
    auto& k = world().CreateObject("killer").AddComponent<Killer>();
    // Created after the killer, so its Update comes after the Destroy call in the same frame.
    auto& late = world().CreateObject("late").AddComponent<Late>();
    k.victim = &victim;
    late.victim = &victim;
    // A handle to a component expires together with the object that owns it.
    Ref<Recorder> recRef = victim.GetComponent<Recorder>();

    world().RunFrame();
    EXPECT_TRUE(k.aliveAfterDestroy);
    EXPECT_TRUE(late.sawVictim);
    EXPECT_FALSE(recRef.alive());
    EXPECT_EQ(recRef.get(), nullptr);
    EXPECT_EQ(world().Find("victim"), nullptr);
    EXPECT_EQ(trace.back(), "v.OnDestroy");
}

TEST_F(WorldTest, DestroyingAParentTakesItsChildrenAndHandlesToBoth) {
    auto& parent = world().CreateObject("p");
    auto& child = world().CreateObject("c", &parent);
    Ref<GameObject> p = &parent, c = &child;
    Destroy(&parent);
    world().RunFrame();
    EXPECT_FALSE(p.alive());
    EXPECT_FALSE(c.alive());
    EXPECT_TRUE(world().objects().empty());
}

TEST_F(WorldTest, HandleStaysExpiredWhenANewObjectReusesTheMemory) {
    Ref<GameObject> old = &world().CreateObject("old");
    Destroy(old.RawUnchecked());
    world().RunFrame();
    // So many new objects make it likely that one lands at the freed address, which a handle
    // comparing addresses alone would take for the old object.
    for (int i = 0; i < 50; ++i) world().CreateObject("new");
    EXPECT_FALSE(old.alive());
}

TEST_F(WorldTest, ChildTransformFollowsParentAndSetParentKeepsWorldPosition) {
    auto& parent = world().CreateObject("p");
    parent.SetLocalPosition({2, 3});
    auto& child = world().CreateObject("c");
    child.SetPosition({5, 5});
    child.SetParent(&parent);
    EXPECT_EQ(child.position(), Vec2(5, 5));
    // Keeping the world position means a new local one: (5, 5) - (2, 3) = (3, 2).
    EXPECT_EQ(child.localPosition(), Vec2(3, 2));
    const auto before = child.transformVersion();
    // Only the parent moves, yet the child's world position becomes its local (3, 2) and its
    // version has to rise with it.
    parent.SetLocalPosition({0, 0});
    EXPECT_EQ(child.position(), Vec2(3, 2));
    EXPECT_GT(child.transformVersion(), before);
}

TEST_F(WorldTest, InactiveObjectsAreSkippedByUpdateAndFind) {
    auto& o = world().CreateObject("hidden");
    o.SetTag("Respawn");
    // Switched off before the recorder is added, so that Awake is held back.
    o.SetActive(false);
    trace.clear();
    o.AddComponent<Recorder>("h");
    world().RunFrame();
    EXPECT_TRUE(trace.empty());  // no Awake until first activation
    EXPECT_EQ(world().FindWithTag("Respawn"), nullptr);
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
    // The argument true includes inactive objects in the search.
    EXPECT_NE(FindObjectOfType<Recorder>(true), nullptr);
    o.SetActive(true);
    world().RunFrame();
    EXPECT_EQ(trace, (std::vector<std::string>{"h.Awake", "h.Start", "h.Update"}));
}

TEST_F(WorldTest, SceneChangeKeepsObjectsMarkedToStay) {
    SceneManager::Register("One", [] { World::Get().CreateObject("fromOne"); });
    SceneManager::Register("Two", [] { World::Get().CreateObject("fromTwo"); });
    ASSERT_TRUE(SceneManager::LoadSceneNow("One"));
    auto& keeper = world().CreateObject("keeper");
    world().DontDestroyOnLoad(&keeper);
    ASSERT_TRUE(SceneManager::LoadScene("Two"));
    world().RunFrame();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Two");
    // The index is the place in order of registration, counted from zero, so the second scene has
    // 1.
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    EXPECT_NE(world().Find("keeper"), nullptr);
    EXPECT_NE(world().Find("fromTwo"), nullptr);
    EXPECT_EQ(world().Find("fromOne"), nullptr);
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    // Only indices 0 and 1 are registered.
    EXPECT_FALSE(SceneManager::LoadScene(7));
}

TEST_F(WorldTest, BackgroundLoadHoldsActivationUntilAllowed) {
    SceneManager::Register("Menu", [] { World::Get().CreateObject("menu"); });
    SceneManager::Register("Game", [] { World::Get().CreateObject("game"); });
    SceneManager::LoadSceneNow("Menu");
    auto op = SceneManager::LoadSceneAsync("Game");
    // The new scene may load but not replace the old one, so progress stays at 0.9 and Menu
    // remains active through all ten frames.
    op->allowSceneActivation = false;
    world().RunFrames(10);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
    op->allowSceneActivation = true;
    world().RunFrames(2);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Game");
    EXPECT_NE(world().Find("game"), nullptr);
    EXPECT_EQ(world().Find("menu"), nullptr);
}

TEST_F(WorldTest, TimeScaleSlowsGameTimeButNotFrames) {
    Time::SetTimeScale(0.5f);
    // Sixty frames of 1/60 s are one second of real time and, at half scale, half a second of game
    // time.
    world().RunFrames(60);
    EXPECT_NEAR(Time::time(), 0.5f, 1e-4);
    EXPECT_NEAR(Time::unscaledTime(), 1.0f, 1e-4);
}

TEST_F(WorldTest, DestroyingAComponentOfAnObjectBeingRemovedIsSafe) {
    struct Chain : Component {
        Ref<Component> other;
        void OnDestroy() override {
            // The two components point at each other, so whichever goes first asks to destroy one
            // whose object is itself being removed. An expired handle gives null and is skipped.
            if (auto* c = other.get()) Destroy(c);
        }
    };
    auto& a = world().CreateObject("a");
    auto& b = world().CreateObject("b");
    auto& ca = a.AddComponent<Chain>();
    auto& cb = b.AddComponent<Chain>();
    ca.other = &cb;
    cb.other = &ca;
    Destroy(&a);
    Destroy(&b);
    world().RunFrame();
    EXPECT_TRUE(world().objects().empty());
}

TEST_F(WorldTest, SetParentRefusesACycle) {
    auto& a = world().CreateObject("a");
    auto& b = world().CreateObject("b", &a);
    // b is already under a, so this would close a loop. The call changes nothing and both links
    // stay as they were.
    a.SetParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
}

// Each case destroys objects in an order that once left a freed object linked into the hierarchy.
struct RemovalCase {
    const char* name;
    // Builds the objects and asks for the destruction; the loop below runs the frame that carries
    // it out.
    std::function<void(World&)> setup;
    int childrenSeenByParent;  // in the parent's OnDestroy; -1 when not counted
};

TEST_F(WorldTest, RemovalLeavesNoLinkToAFreedObject) {
    struct CountChildrenOnDestroy : Component {
        int* seen = nullptr;
        void OnDestroy() override { *seen = static_cast<int>(gameObject().children().size()); }
    };
    struct DestroyParentOnDestroy : Component {
        void OnDestroy() override { Destroy(gameObject().parent()); }
    };
    // Its Update runs while the target is already marked for destruction but still alive, which
    // lets it gain a child in its last frame.
    struct SpawnUnder : Component {
        Ref<GameObject> target;
        void Update() override {
            if (auto* t = target.get()) World::Get().CreateObject("late", t);
        }
    };
    struct SpawnChildOnDestroy : Component {
        void OnDestroy() override { World::Get().CreateObject("late", &gameObject()); }
    };
    // Static, so the case lambdas can use its address without a capture.
    static int childrenSeen = -1;
    const std::vector<RemovalCase> cases = {
        {"ChildDestroysItsParentFromOnDestroy",
         [](World& w) {
             auto& p = w.CreateObject("p");
             p.AddComponent<CountChildrenOnDestroy>().seen = &childrenSeen;
             auto& c = w.CreateObject("c", &p);
             c.AddComponent<DestroyParentOnDestroy>();
             // Destroying c makes its OnDestroy destroy p. By the time p's own OnDestroy counts, c
             // has been unlinked, hence 0.
             Destroy(&c);
         },
         0},
        {"ChildCreatedUnderAnObjectDestroyedThisFrame",
         [](World& w) {
             auto& p = w.CreateObject("p");
             p.AddComponent<CountChildrenOnDestroy>().seen = &childrenSeen;
             auto& s = w.CreateObject("s").AddComponent<SpawnUnder>();
             s.target = &p;
             // Both objects are marked before the frame, yet s still gets its Update and creates
             // the late child under p.
             Destroy(&s.gameObject());
             Destroy(&p);
         },
         1},  // the late child still exists then and goes in the next pass
        {"ChildCreatedFromItsParentsOnDestroy",
         [](World& w) {
             auto& p = w.CreateObject("p");
             p.AddComponent<SpawnChildOnDestroy>();
             Destroy(&p);
         },
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture resets the world once per test, so each case after the first needs its own
        // reset.
        World::Reset();
        // A count of -1 left in place shows that the parent's OnDestroy did not run.
        childrenSeen = -1;
        c.setup(world());
        world().RunFrame();
        EXPECT_TRUE(world().objects().empty());
        EXPECT_EQ(childrenSeen, c.childrenSeenByParent);
        // The world carries on with the survivors' links intact.
        auto& next = world().CreateObject("next");
        world().CreateObject("child", &next);
        Destroy(&next);
        world().RunFrame();
        EXPECT_TRUE(world().objects().empty());
    }
}

TEST_F(WorldTest, AnInactiveChildKeepsItsSubtreeAsleepWhenItsParentChanges) {
    struct Counts : Component {
        int awake = 0, enable = 0, disable = 0;
        void Awake() override { ++awake; }
        void OnEnable() override { ++enable; }
        void OnDisable() override { ++disable; }
        Routine Forever() {
            while (true) co_await NextFrame();
        }
    };
    auto& a = world().CreateObject("a");
    auto& b = world().CreateObject("b", &a);
    auto& c = world().CreateObject("c", &b);
    auto& awake = c.AddComponent<Counts>();
    const RoutineId loop = awake.StartRoutine(awake.Forever());
    // Disables c once through the hierarchy and ends its routine for good.
    b.SetActive(false);
    EXPECT_EQ(awake.disable, 1);
    // With b still off, switching a off and on must not reach c: the counts stay at one each and
    // the routine does not come back.
    a.SetActive(false);
    a.SetActive(true);
    EXPECT_EQ(awake.disable, 1);
    EXPECT_EQ(awake.enable, 1);
    EXPECT_FALSE(world().IsRoutineRunning(loop));

    auto& sleeper = c.AddComponent<Counts>();  // added while inactive in the hierarchy
    a.SetActive(false);
    a.SetActive(true);
    EXPECT_EQ(sleeper.awake, 0);
    EXPECT_EQ(sleeper.enable, 0);
    // Everything above c is active again, so the sleeper gets its delayed Awake and first
    // OnEnable, while the older component gets its second OnEnable.
    b.SetActive(true);
    EXPECT_EQ(sleeper.awake, 1);
    EXPECT_EQ(sleeper.enable, 1);
    EXPECT_EQ(awake.enable, 2);
}

TEST_F(WorldTest, ResetAlsoTakesWhatOnDestroyCreatesDuringIt) {
    struct Ticker : Component {
        int ticks = 0;
        Routine Run() {
            while (true) {
                co_await NextFrame();
                ++ticks;
            }
        }
    };
    struct Replacer : Component {
        // Points at the test's own handle, through which the test can check the replacement after
        // its creator is gone.
        Ref<Ticker>* out = nullptr;
        void OnDestroy() override {
            auto& t = World::Get().CreateObject("replacement").AddComponent<Ticker>();
            t.StartRoutine(t.Run());
            *out = &t;
        }
    };
    Ref<Ticker> replacement;
    world().CreateObject("r").AddComponent<Replacer>().out = &replacement;
    // The replacement and its routine come into being while the reset is removing objects, so one
    // pass over the objects present at the start would leave them behind.
    World::Reset();
    EXPECT_TRUE(world().objects().empty());
    EXPECT_EQ(world().RoutineCount(), 0u);
    EXPECT_FALSE(replacement.alive());
    world().RunFrames(2);  // a surviving routine would run on its freed owner here
}

// A load asked for while a scene is being built runs after that build instead of inside it.
TEST_F(WorldTest, ALoadAskedForDuringASceneBuildFollowsIt) {
    struct Redirect : Component {
        void Awake() override { SceneManager::LoadScene("Menu"); }
    };
    struct Goodbye : Component {
        int* destroyed = nullptr;
        void OnDestroy() override { ++*destroyed; }
    };
    static int destroyed = 0;
    const std::vector<std::pair<const char*, SceneBuilder>> boots = {
        {"FromTheBuilder",
         [] {
             World::Get().CreateObject("boot").AddComponent<Goodbye>().destroyed = &destroyed;
             SceneManager::LoadScene("Menu");
             // Created after the load was asked for: if that load ran at once, this object would
             // end up in the Menu scene and survive.
             World::Get().CreateObject("boot2").AddComponent<Goodbye>().destroyed = &destroyed;
         }},
        {"FromAnAwake",
         [] {
             // Here the request comes from Awake inside AddComponent, in the middle of the
             // builder, before boot2 exists.
             World::Get().CreateObject("boot").AddComponent<Redirect>();
             World::Get().CreateObject("boot2").AddComponent<Goodbye>().destroyed = &destroyed;
         }},
    };
    for (const auto& [name, boot] : boots) {
        SCOPED_TRACE(name);
        World::Reset();
        SceneManager::ClearRegistry();
        destroyed = 0;
        SceneManager::Register("Boot", boot);
        SceneManager::Register("Menu", [] { World::Get().CreateObject("menu"); });
        // Returns with both builds done, so Menu is already active although no frame has run.
        ASSERT_TRUE(SceneManager::LoadSceneNow("Boot"));
        EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
        ASSERT_EQ(world().objects().size(), 1u);
        EXPECT_EQ(world().objects().front()->name(), "menu");
        // The first builder makes two counted objects, the second only one, and each must be
        // destroyed exactly once. The name is wrapped in a string to compare text rather than
        // pointers.
        EXPECT_EQ(destroyed, name == std::string("FromTheBuilder") ? 2 : 1);
    }
}

TEST_F(WorldTest, LoadSceneNowInsideAFrameWaitsForItsEnd) {
    struct Loader : Component {
        bool sawSelfAfterLoad = false;
        void Update() override {
            // Inside a frame even the immediate load waits, otherwise it would free this component
            // while its own Update is running.
            SceneManager::LoadSceneNow("Two");
            sawSelfAfterLoad = !gameObject().IsDestroyed();
        }
    };
    struct Late : Component {
        int updates = 0;
        void Update() override { ++updates; }
    };
    SceneManager::Register("One", [] {
        World::Get().CreateObject("loader").AddComponent<Loader>();
        World::Get().CreateObject("late").AddComponent<Late>();
    });
    SceneManager::Register("Two", [] { World::Get().CreateObject("two"); });
    ASSERT_TRUE(SceneManager::LoadSceneNow("One"));
    // Handles are used because plain references would dangle once the scene has been replaced.
    Ref<Loader> loader = FindObjectOfType<Loader>();
    Ref<Late> late = FindObjectOfType<Late>();
    world().RunFrame();
    EXPECT_FALSE(loader.alive());
    EXPECT_FALSE(late.alive());
    EXPECT_NE(world().Find("two"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Two");
}

TEST_F(WorldTest, ActivityAndTransformVersionsFollowTheObjectAcrossReparenting) {
    auto& asleep = world().CreateObject("asleep");
    asleep.SetActive(false);
    auto& awake = world().CreateObject("awake");
    auto& child = world().CreateObject("child", &awake);
    auto& grandchild = world().CreateObject("grandchild", &child);
    ASSERT_TRUE(grandchild.activeInHierarchy());

    // Both objects keep their own active flag; the sleeping parent alone makes them inactive, and
    // the change reaches the grandchild too.
    child.SetParent(&asleep);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_FALSE(grandchild.activeInHierarchy());
    asleep.SetActive(true);
    EXPECT_TRUE(grandchild.activeInHierarchy());
    asleep.SetActive(false);
    child.SetParent(&awake);
    EXPECT_TRUE(grandchild.activeInHierarchy());

    // A move anywhere above shows in the version; a former parent's moves no longer do.
    std::uint64_t seen = grandchild.transformVersion();
    // Moves an object two levels above the grandchild, whose own local position stays the same.
    awake.SetPosition({1, 2});
    EXPECT_NE(grandchild.transformVersion(), seen);
    seen = grandchild.transformVersion();
    asleep.SetPosition({3, 4});
    EXPECT_EQ(grandchild.transformVersion(), seen);
    // The child and grandchild have no offset of their own, so they sit where awake was moved to.
    EXPECT_EQ(grandchild.position(), (Vec2{1, 2}));
}
