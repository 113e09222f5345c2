#include "platform/event.h"

#include <string>
#include <vector>

#include "world_fixture.h"

using namespace platform;

namespace {
struct Listener : Component {
    std::vector<std::string>* log = nullptr;
    std::string id;
    void A() { log->push_back(id + ".A"); }
    void B() { log->push_back(id + ".B"); }
};
}  // namespace

TEST_F(WorldTest, EventsCallInSubscriptionOrderAndRemoveByTargetAndMember) {
    std::vector<std::string> log;
    auto& x = world().CreateObject("x").AddComponent<Listener>();
    auto& y = world().CreateObject("y").AddComponent<Listener>();
    x.log = y.log = &log;
    x.id = "x";
    y.id = "y";
    Event ev;
    ev.Add(&x, &Listener::A);
    ev.Add(&y, &Listener::A);
    ev.Add(&x, &Listener::B);
    ev.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"x.A", "y.A", "x.B"}));

    log.clear();
    ev.Remove(&x, &Listener::A);  // only that pair: x.B and y.A stay
    ev.Remove(&y, &Listener::B);  // never added: no effect
    ev.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"y.A", "x.B"}));
}

TEST_F(WorldTest, EventSkipsDestroyedSubscribersAndChangesTakeEffectNextInvoke) {
    std::vector<std::string> log;
    Event ev;
    struct SelfRemover : Component {
        Event* ev = nullptr;
        int calls = 0;
        void Fire() {
            ++calls;
            ev->Remove(this, &SelfRemover::Fire);
        }
    };
    auto& r = world().CreateObject("r").AddComponent<SelfRemover>();
    r.ev = &ev;
    ev.Add(&r, &SelfRemover::Fire);
    auto& gone = world().CreateObject("gone").AddComponent<Listener>();
    gone.log = &log;
    gone.id = "gone";
    ev.Add(&gone, &Listener::A);
    // A free callback owned by the component usually captures it, so it goes with it too.
    ev.Add(&gone, "lambda", [&gone] { gone.log->push_back(gone.id + ".lambda"); });
    Destroy(&gone.gameObject());
    world().RunFrame();
    ev.Invoke();
    ev.Invoke();
    EXPECT_EQ(r.calls, 1);
    EXPECT_TRUE(log.empty());
}

// A subscription takes its callback back when it goes or is reset, once, and leaves an event that went
// first alone; a copy of an event is not touched by the original's subscriptions.
TEST_F(WorldTest, SubscriptionsTakeTheirCallbackBackWhenTheyGo) {
    std::vector<std::string> log;
    auto& x = world().CreateObject("x").AddComponent<Listener>();
    x.log = &log;
    x.id = "x";
    Event ev;
    {
        const Subscription scoped = ev.Subscribe(&x, &Listener::A);
        Subscription reset = ev.Subscribe(&x, &Listener::B);
        ev.Invoke();
        reset.Reset();
        reset.Reset();
        ev.Invoke();
    }
    ev.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"x.A", "x.B", "x.A"}));
    EXPECT_TRUE(ev.Empty());

    Subscription moved;
    {
        Subscription first = ev.Subscribe(&x, &Listener::A);
        moved = std::move(first);
    }
    EXPECT_EQ(ev.Count(), 1u) << "a moved-from subscription takes nothing back";
    const Event copy = ev;
    moved.Reset();
    EXPECT_TRUE(ev.Empty());
    EXPECT_EQ(copy.Count(), 1u);

    Subscription outlives;
    {
        Event shortLived;
        outlives = shortLived.Subscribe(&x, &Listener::A);
    }
    outlives.Reset();  // the event is gone: nothing to take back, and no crash
}
