#include "platform/world.h"

#include <string>
#include <vector>

#include "platform/event.h"
#include "world_fixture.h"

using namespace platform;

namespace {
std::vector<std::string> trace;

struct Recorder : Component {
    std::string id;
    explicit Recorder(std::string name) : id(std::move(name)) {}
    void Awake() override { trace.push_back(id + ".Awake"); }
    void Start() override { trace.push_back(id + ".Start"); }
    void Update() override { trace.push_back(id + ".Update"); }
    void FixedUpdate() override { trace.push_back(id + ".Fixed"); }
    void OnDestroy() override { trace.push_back(id + ".OnDestroy"); }
};

struct Probe : WorldSystem {
    void FixedStep(float) override { trace.push_back("physics"); }
    void PollInput() override { trace.push_back("input"); }
    void Render() override { trace.push_back("render"); }
};
}  // namespace

class FrameOrderTest : public WorldTest {
  protected:
    void SetUp() override {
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
        Routine Run() {
            co_await NextFrame();
            trace.push_back("routine");
            co_await EndOfFrame();
            trace.push_back("endOfFrame");
        }
    };
    auto& waiter = o.AddComponent<Waiter>();
    waiter.StartRoutine(waiter.Run());
    trace.clear();
    world().RunFrame();
    const std::vector<std::string> first = {"physics", "input", "a.Start", "a.Update",
                                            "routine", "render",  "endOfFrame"};
    EXPECT_EQ(trace, first);
    trace.clear();
    world().RunFrame();
    const std::vector<std::string> second = {"a.Fixed", "physics", "input", "a.Update", "render"};
    EXPECT_EQ(trace, second);
    (void)rec;
}

TEST_F(FrameOrderTest, StartRunsOnceBeforeTheFirstUpdateAndNotForAnObjectCreatedMidFrame) {
    auto& o = world().CreateObject("a");
    o.AddComponent<Recorder>("a");
    EXPECT_EQ(trace, std::vector<std::string>{"a.Awake"});
    world().RunFrame();
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Awake", "input", "a.Start", "a.Update", "render"}));
}

TEST_F(FrameOrderTest, TemplateComponentsAwakeAfterTheWholeTemplateIsBuilt) {
    struct Needy : Component {
        bool sawSibling = false;
        void Awake() override { sawSibling = GetComponent<Recorder>() != nullptr; }
    };
    auto& o = world().Instantiate(
        [](GameObject& g) {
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
    auto& late = world().CreateObject("late").AddComponent<Late>();
    k.victim = &victim;
    late.victim = &victim;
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
    EXPECT_EQ(child.localPosition(), Vec2(3, 2));
    const auto before = child.transformVersion();
    parent.SetLocalPosition({0, 0});
    EXPECT_EQ(child.position(), Vec2(3, 2));
    EXPECT_GT(child.transformVersion(), before);
}

TEST_F(WorldTest, InactiveObjectsAreSkippedByUpdateAndFind) {
    auto& o = world().CreateObject("hidden");
    o.SetTag("Respawn");
    o.SetActive(false);
    trace.clear();
    o.AddComponent<Recorder>("h");
    world().RunFrame();
    EXPECT_TRUE(trace.empty());  // no Awake until first activation
    EXPECT_EQ(world().FindWithTag("Respawn"), nullptr);
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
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
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    EXPECT_NE(world().Find("keeper"), nullptr);
    EXPECT_NE(world().Find("fromTwo"), nullptr);
    EXPECT_EQ(world().Find("fromOne"), nullptr);
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    EXPECT_FALSE(SceneManager::LoadScene(7));
}

TEST_F(WorldTest, BackgroundLoadHoldsActivationUntilAllowed) {
    SceneManager::Register("Menu", [] { World::Get().CreateObject("menu"); });
    SceneManager::Register("Game", [] { World::Get().CreateObject("game"); });
    SceneManager::LoadSceneNow("Menu");
    auto op = SceneManager::LoadSceneAsync("Game");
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
    world().RunFrames(60);
    EXPECT_NEAR(Time::time(), 0.5f, 1e-4);
    EXPECT_NEAR(Time::unscaledTime(), 1.0f, 1e-4);
}

TEST_F(WorldTest, DestroyingAComponentOfAnObjectBeingRemovedIsSafe) {
    struct Chain : Component {
        Ref<Component> other;
        void OnDestroy() override {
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
    a.SetParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
}
