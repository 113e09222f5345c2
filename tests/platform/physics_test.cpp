/*
 * Builds small scenes of circles and boxes in a world and checks what the physics queries, contact
 * callbacks and rigid bodies make of them. The fixture's helpers create named objects, so results
 * can be compared as lists of names, where order counts as well as content. Queries are asked
 * directly, often without running a frame, while callbacks are gathered by listener components as
 * frames or manual steps run. Gravity and automatic stepping are shared settings that World::Reset
 * restores, so loops that reset the world must set them again afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/collider2d.h"
#include "platform/collision2d.h"
#include "platform/physics2d.h"
#include "platform/physics_world.h"
#include "platform/rigidbody2d.h"
#include "world_fixture.h"

using namespace platform;

namespace {

// Writes down every contact callback its object hears, by the other object's name.
struct ContactLog : Component, ICollisionListener2D {
    // Names are stored as copies, so the log stays readable after the other object has been
    // destroyed.
    std::vector<std::string> triggerEnters, triggerExits, collisionEnters, collisionExits;
    std::vector<Collision2D> collisions;
    std::function<void(Collider2D&)> onTriggerEnter;

    void OnTriggerEnter2D(Collider2D& other) override {
        triggerEnters.push_back(other.gameObject().name());
        // The name is recorded before the hook runs, so the hook may destroy the other object.
        // Calling an empty std::function would throw, hence the test.
        if (onTriggerEnter) onTriggerEnter(other);
    }
    void OnTriggerExit2D(Collider2D& other) override { triggerExits.push_back(other.gameObject().name()); }
    void OnCollisionEnter2D(const Collision2D& c) override {
        collisionEnters.push_back(c.collider->gameObject().name());
        // The copy outlives the callback, but the collider pointers inside it are good only while
        // those colliders exist.
        collisions.push_back(c);
    }
    void OnCollisionExit2D(const Collision2D& c) override {
        collisionExits.push_back(c.collider->gameObject().name());
    }
};

// Counts into a variable of the test, so the count outlives the listener's object.
struct EnterCounter : Component, ICollisionListener2D {
    // Not owned: the variable must live at least as long as this component.
    int* count;
    explicit EnterCounter(int* target) : count(target) {}
    void OnTriggerEnter2D(Collider2D&) override { ++*count; }
};

using Names = std::vector<std::string>;

// Keeps the order and any duplicates, because the tests compare the order of results too.
Names NamesOf(const std::vector<Collider2D*>& colliders) {
    Names out;
    for (auto* c : colliders) out.push_back(c->gameObject().name());
    return out;
}

Names NamesOf(const std::vector<RaycastHit2D>& hits) {
    Names out;
    for (const auto& h : hits) out.push_back(h.collider->gameObject().name());
    return out;
}

// Helpers for one-collider objects. The world owns what they return, so the references end with
// the object or with the next World::Reset.
class PhysicsTest : public WorldTest {
  protected:
    GameObject& Circle(const std::string& name, Vec2 pos, float radius, bool trigger = false) {
        GameObject& o = world().CreateObject(name);
        o.SetPosition(pos);
        o.AddComponent<CircleCollider2D>(radius).SetTrigger(trigger);
        return o;
    }
    GameObject& Box(const std::string& name, Vec2 pos, Vec2 size, bool trigger = false) {
        GameObject& o = world().CreateObject(name);
        o.SetPosition(pos);
        o.AddComponent<BoxCollider2D>(size).SetTrigger(trigger);
        return o;
    }
    // Adding a body is a separate step, so an object without this call has a collider and no
    // Rigidbody2D, which the simulation treats as static.
    Rigidbody2D& Body(GameObject& o, RigidbodyType2D type = RigidbodyType2D::Dynamic) {
        return o.AddComponent<Rigidbody2D>(type);
    }
    // Turns a miss into an empty string, so hits and misses compare in the same way. Objects under
    // test therefore need non-empty names.
    static std::string NameAt(Vec2 p) {
        Collider2D* c = Physics2D::OverlapPoint(p);
        return c ? c->gameObject().name() : "";
    }
};

// ---- queries -----------------------------------------------------------------------------------------

// A small static scene; "late" is the oldest object but gets its collider last, and the colliders that
// must never be returned sit right on the queried spots.
class QuerySceneTest : public PhysicsTest {
  protected:
    // On the x axis left covers -2.5 to -1.5, mid -0.5 to 0.5 and right 1.5 to 2.5; far covers 4.5
    // to 5.5 on the y axis. The expected hits and distances below follow from these edges.
    void SetUp() override {
        PhysicsTest::SetUp();
        GameObject& late = world().CreateObject("late");
        Circle("left", {-2, 0}, 0.5f).SetTag("Bubble");
        Box("mid", {0, 0}, {1, 1});
        Circle("right", {2, 0}, 0.5f, true).SetTag("Bubble");
        Circle("far", {0, 5}, 0.5f).layer = 3;
        // These three circles of radius 3 cover the origin and the spots around it. One has its
        // collider disabled, one its object deactivated and one is destroyed, so a query that
        // overlooks any of these states returns an extra name.
        Circle("off", {0, 0}, 3.0f).GetComponent<CircleCollider2D>()->SetEnabled(false);
        Circle("hidden", {0, 0}, 3.0f).SetActive(false);
        Destroy(&Circle("gone", {0, 0}, 3.0f));
        // With its collider added last, this object shows whether results follow the age of the
        // collider or that of the object.
        late.AddComponent<CircleCollider2D>(0.25f);
    }
};

TEST_F(QuerySceneTest, QueriesReturnLiveCollidersInTheDocumentedOrder) {
    // The query is stored as a function so that it runs inside the loop, under the trace that
    // names its case.
    struct Case {
        const char* what;
        std::function<Names()> query;
        Names expected;
    };
    // Overlap results come in the order the colliders were added, which puts late at the end. Ray
    // results come by distance from the start.
    const std::vector<Case> cases = {
        {"point in box and small circle",
         [] {
             return NamesOf(Physics2D::OverlapPointAll({0, 0}));
         },
         {"mid", "late"}},
        {"point in a trigger",
         [] {
             return NamesOf(Physics2D::OverlapPointAll({2.2f, 0}));
         },
         {"right"}},
        {"point in empty space",
         [] {
             return NamesOf(Physics2D::OverlapPointAll({4, 4}));
         },
         {}},
        {"point, triggers left out",
         [] {
             return NamesOf(Physics2D::OverlapPointAll({2.2f, 0}, {.hitTriggers = false}));
         },
         {}},
        {"circle reaching both sides",
         [] {
             // Radius 2 passes the inner edges of left and right at 1.5 but stays short of far,
             // whose lowest point is at 4.5.
             return NamesOf(Physics2D::OverlapCircleAll({0, 0}, 2.0f));
         },
         {"left", "mid", "right", "late"}},
        {"small circle",
         [] {
             // 1.4 stops just before the side circles, which begin at 1.5.
             return NamesOf(Physics2D::OverlapCircleAll({0, 0}, 1.4f));
         },
         {"mid", "late"}},
        {"circle by tag",
         [] {
             return NamesOf(Physics2D::OverlapCircleAll({0, 0}, 3.0f, {.tag = "Bubble"}));
         },
         {"left", "right"}},
        {"ray to the right",
         [] {
             // Entry distances from x = -5 are 2.5 for left, 4.5 for mid, 4.75 for late and 6.5
             // for right, so late comes before right although its collider is newer.
             return NamesOf(Physics2D::RaycastAll({-5, 0}, {1, 0}, 10));
         },
         {"left", "mid", "late", "right"}},
        {"ray to the left",
         [] {
             return NamesOf(Physics2D::RaycastAll({5, 0}, {-1, 0}, 10));
         },
         {"right", "mid", "late", "left"}},
        {"ray too short",
         [] {
             // The ray ends at x = -3, half a unit before left begins.
             return NamesOf(Physics2D::RaycastAll({-5, 0}, {1, 0}, 2));
         },
         {}},
        {"ray starting inside",
         [] {
             // Colliders that contain the starting point count as hits and come ahead of right,
             // which is entered at 1.5.
             return NamesOf(Physics2D::RaycastAll({0, 0}, {1, 0}, 10));
         },
         {"mid", "late", "right"}},
        {"ray on one layer",
         [] {
             // The mask has one bit per layer, so layer 3 is 1u << 3. The ray also crosses mid and
             // late, which the mask leaves out.
             return NamesOf(Physics2D::RaycastAll({0, -5}, {0, 1}, 20, {.layerMask = 1u << 3}));
         },
         {"far"}},
        {"zero-length ray",
         [] {
             return NamesOf(Physics2D::RaycastAll({0, 0}, {1, 0}, 0));
         },
         {"mid", "late"}},
        {"zero direction",
         [] {
             // A zero vector has no direction to follow, so the length of 10 has no effect and the
             // ray acts as a point test at its start.
             return NamesOf(Physics2D::RaycastAll({2, 0}, {0, 0}, 10));
         },
         {"right"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.query(), c.expected);
    }
    EXPECT_EQ(NameAt({0, 0}), "mid");
    EXPECT_EQ(Physics2D::OverlapCircle({0, 5}, 0.1f)->gameObject().name(), "far");
}

TEST_F(QuerySceneTest, RaycastReportsTheNearestHitInWorldUnits) {
    // The direction's length must not scale the distance.
    const RaycastHit2D hit = Physics2D::Raycast({-5, 0}, {3, 0}, 10);
    // The hit converts to false on a miss, and its collider must not be followed then.
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().name(), "left");
    EXPECT_NEAR(hit.point.x, -2.5f, 1e-4f);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
    // The fraction is of the ray's full length: 2.5 of 10. Had the direction's length of 3
    // counted, distance and fraction would not come out as 2.5 and 0.25.
    EXPECT_NEAR(hit.fraction, 0.25f, 1e-4f);

    const RaycastHit2D down = Physics2D::Raycast({0, 10}, {0, -1});
    ASSERT_TRUE(down);
    EXPECT_EQ(down.collider->gameObject().name(), "far");
    EXPECT_NEAR(down.distance, 4.5f, 1e-4f);

    // At y = 3 the ray passes above mid, which ends at 0.5, and below far, which starts at 4.5.
    EXPECT_FALSE(Physics2D::Raycast({-5, 3}, {1, 0}, 10));
}

TEST_F(QuerySceneTest, ADisabledColliderAnswersNoQueryEvenBeforeTheNextSync) {
    GameObject& lone = Circle("lone", {6, 6}, 0.5f);
    world().RunFrames(2);  // stepped and synced: its body is in the physics world
    ASSERT_EQ(NamesOf(Physics2D::OverlapPointAll({6, 6})), (Names{"lone"}));
    // No frame runs between this and the queries, so they must leave out a collider whose body the
    // physics world already has. The frame at the end shows that it stays out after a sync too.
    lone.GetComponent<CircleCollider2D>()->SetEnabled(false);
    EXPECT_TRUE(Physics2D::OverlapPointAll({6, 6}).empty());
    EXPECT_FALSE(Physics2D::OverlapPoint({6, 6}));
    EXPECT_TRUE(Physics2D::RaycastAll({6, 6}, {0, 0}, 0.01f).empty());
    EXPECT_FALSE(Physics2D::Raycast({4, 6}, {1, 0}, 4));
    world().RunFrame();
    EXPECT_TRUE(Physics2D::OverlapPointAll({6, 6}).empty());
}

TEST_F(QuerySceneTest, ReenabledAndReactivatedCollidersComeBackWithoutAStep) {
    world().Find("late")->GetComponent<CircleCollider2D>()->SetEnabled(false);
    EXPECT_EQ(NamesOf(Physics2D::OverlapPointAll({0, 0})), (Names{"mid"}));

    GameObject* off = nullptr;
    GameObject* hidden = nullptr;
    for (const auto& o : world().objects()) {
        if (o->name() == "off") off = o.get();
        if (o->name() == "hidden") hidden = o.get();
    }
    off->GetComponent<CircleCollider2D>()->SetEnabled(true);
    hidden->SetActive(true);
    // The returned colliders take their places by age, after mid. The destroyed circle stays away,
    // since it was not merely switched off.
    EXPECT_EQ(NamesOf(Physics2D::OverlapPointAll({0, 0})), (Names{"mid", "off", "hidden"}));
}

TEST_F(PhysicsTest, RayHitsAtEqualDistancesFollowCreationOrder) {
    // Mirror-image circles are hit at exactly the same distance.
    for (bool upperFirst : {true, false}) {
        SCOPED_TRACE(upperFirst ? "upper created first" : "lower created first");
        // Each round starts from an empty world. Trying both orders tells creation order apart
        // from an ordering by position or by name.
        World::Reset();
        if (upperFirst) {
            Circle("upper", {0, 0.2f}, 0.5f);
            Circle("lower", {0, -0.2f}, 0.5f);
        } else {
            Circle("lower", {0, -0.2f}, 0.5f);
            Circle("upper", {0, 0.2f}, 0.5f);
        }
        // The centres lie 0.2 above and below the ray, so both circles are entered at x =
        // -sqrt(0.25 - 0.04), about -0.458, which is a distance of about 4.542.
        const auto hits = Physics2D::RaycastAll({-5, 0}, {1, 0}, 10);
        ASSERT_EQ(hits.size(), 2u);
        EXPECT_FLOAT_EQ(hits[0].distance, hits[1].distance);
        EXPECT_EQ(NamesOf(hits), upperFirst ? (Names{"upper", "lower"}) : (Names{"lower", "upper"}));
    }
}

TEST_F(PhysicsTest, QueriesSeeMovedTransformsWithoutAStep) {
    GameObject& ball = Circle("ball", {-2, 0}, 0.5f);
    GameObject& parent = world().CreateObject("parent");
    GameObject& child = world().CreateObject("child", &parent);
    child.SetLocalPosition({1, 0});
    child.AddComponent<CircleCollider2D>(0.5f);
    GameObject& mover = Circle("mover", {0, -3}, 0.5f);
    Body(mover, RigidbodyType2D::Kinematic);
    // Querying once before the moves means the later answers cannot come merely from a first look
    // at the scene.
    EXPECT_EQ(NameAt({-2, 0}), "ball");

    ball.SetPosition({10, 10});
    // Only the parent moves; the child's collider must follow to 5 + 1 = 6 on the x axis.
    parent.SetPosition({5, 5});
    mover.SetPosition({0, 3});
    EXPECT_EQ(NameAt({-2, 0}), "");
    EXPECT_EQ(NameAt({10, 10}), "ball");
    EXPECT_EQ(NameAt({6, 5}), "child");
    EXPECT_EQ(NameAt({0, 3}), "mover");
    EXPECT_EQ(NameAt({0, -3}), "");

    // Scaling the parent moves the child out to (7, 5) and doubles its radius.
    parent.SetLocalScale({2, 2});
    // The child now covers x from 6 to 8, so 7.9 is inside and 5.9 is out. At its old place and
    // size it covered 5.5 to 6.5, and both answers would be reversed.
    EXPECT_EQ(NameAt({7.9f, 5}), "child");
    EXPECT_EQ(NameAt({5.9f, 5}), "");
}

TEST_F(PhysicsTest, DestroyedCollidersVanishAtOnceAndTheirBodiesAtTheEndOfTheFrame) {
    struct Case {
        const char* what;
        bool destroyWholeObject;
    };
    for (const Case& c : {Case{"object", true}, Case{"collider component", false}}) {
        SCOPED_TRACE(c.what);
        World::Reset();
        GameObject& doomed = Circle("doomed", {0, 0}, 0.5f);
        Circle("keeper", {3, 0}, 0.5f);
        ASSERT_EQ(NameAt({0, 0}), "doomed");
        // Only differences from this count matter, so the test does not depend on how many bodies
        // the world holds to begin with.
        const int bodies = PhysicsWorld::Get().bodyCount();

        if (c.destroyWholeObject)
            Destroy(&doomed);
        else
            Destroy(doomed.GetComponent<CircleCollider2D>());
        EXPECT_EQ(NameAt({0, 0}), "");
        EXPECT_EQ(NamesOf(Physics2D::RaycastAll({-5, 0}, {1, 0}, 10)), (Names{"keeper"}));
        EXPECT_EQ(PhysicsWorld::Get().bodyCount(), bodies) << "bodies go only when the frame ends";

        // The removal happens as this frame ends, and just the doomed body goes: the keeper still
        // answers.
        world().RunFrame();
        EXPECT_EQ(PhysicsWorld::Get().bodyCount(), bodies - 1);
        EXPECT_EQ(NameAt({0, 0}), "");
        EXPECT_EQ(NameAt({3, 0}), "keeper");
    }
}

// ---- triggers ------------------------------------------------------------------------------------------

TEST_F(PhysicsTest, TriggersFireWhenNotBothSidesAreStatic) {
    struct Case {
        const char* what;
        std::optional<RigidbodyType2D> mover;  // nullopt: no Rigidbody2D
        std::optional<RigidbodyType2D> zone;
        int expected;
    };
    using T = RigidbodyType2D;
    const std::vector<Case> cases = {
        {"dynamic into static zone", T::Dynamic, std::nullopt, 1},
        {"kinematic into static zone", T::Kinematic, std::nullopt, 1},
        {"kinematic into kinematic zone", T::Kinematic, T::Kinematic, 1},
        {"static into dynamic zone", std::nullopt, T::Dynamic, 1},
        {"static into static zone", std::nullopt, std::nullopt, 0},
        {"static body into static zone", T::Static, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World::Reset();
        // This must follow the reset, which restores gravity. Otherwise the dynamic cases would
        // fall away from their places.
        Physics2D::SetGravity({0, 0});
        GameObject& zone = Box("zone", {0, 0}, {1, 1}, true);
        if (c.zone) Body(zone, *c.zone);
        auto& zoneLog = zone.AddComponent<ContactLog>();
        GameObject& mover = Circle("mover", {5, 0}, 0.25f);
        if (c.mover) Body(mover, *c.mover);
        auto& moverLog = mover.AddComponent<ContactLog>();

        // A frame is run with the two apart first, so the enter has to come from the move into the
        // zone. Moving back out then produces the exit.
        world().RunFrame();
        mover.SetPosition({0, 0});
        world().RunFrames(3);
        mover.SetPosition({5, 0});
        world().RunFrames(3);

        // Both callbacks are counted on the zone, so a pair that enters but never leaves, or
        // reports twice, fails. A trigger must not report a collision either.
        EXPECT_EQ(zoneLog.triggerEnters.size(), static_cast<size_t>(c.expected));
        EXPECT_EQ(zoneLog.triggerExits.size(), static_cast<size_t>(c.expected));
        EXPECT_EQ(moverLog.triggerEnters.size(), static_cast<size_t>(c.expected));
        EXPECT_TRUE(zoneLog.collisionEnters.empty());
    }
}

TEST_F(PhysicsTest, FallingBodyEntersAndLeavesATriggerOnce) {
    GameObject& zone = Box("zone", {0, 0}, {4, 1}, true);
    auto& zoneLog = zone.AddComponent<ContactLog>();
    GameObject& ball = Circle("ball", {0, 3}, 0.25f);
    Body(ball);
    auto& ballLog = ball.AddComponent<ContactLog>();

    // The ball, of radius 0.25, touches the zone once its centre drops below 0.75 and overlaps it
    // for many steps, yet each callback must come once. Getting below -5 shows it was not slowed
    // to a stop on the way.
    world().RunFrames(120);

    EXPECT_EQ(zoneLog.triggerEnters, (Names{"ball"}));
    EXPECT_EQ(zoneLog.triggerExits, (Names{"ball"}));
    EXPECT_EQ(ballLog.triggerEnters, (Names{"zone"}));
    EXPECT_LT(ball.position().y, -5.0f) << "a trigger never holds anything up";
}

TEST_F(PhysicsTest, TriggerCallbackMayDestroyTheOtherAndBuildNewColliders) {
    GameObject& zone = Box("zone", {0, 0}, {4, 1}, true);
    auto& zoneLog = zone.AddComponent<ContactLog>();
    std::string seenAtSpawn;
    // Runs in the middle of a frame. Destroying the ball here is deferred, so its collider and
    // object stay usable until the frame ends.
    zoneLog.onTriggerEnter = [&](Collider2D& other) {
        Destroy(&other.gameObject());
        // The world is not locked any more: a new collider is queryable at once.
        Circle("spawned", {10, 10}, 0.5f);
        seenAtSpawn = NameAt({10, 10});
    };
    GameObject& ball = Circle("ball", {0, 3}, 0.25f);
    Body(ball);
    // Lives in the test rather than in the ball, so it can be read after the ball is gone.
    int ballHeard = 0;
    ball.AddComponent<EnterCounter>(&ballHeard);
    // Tells whether the object still exists without touching it, which the plain reference could
    // not do. The loop's limit of 120 frames keeps a ball that is never destroyed from running
    // forever.
    const Ref<GameObject> ballRef(&ball);

    for (int i = 0; i < 120 && ballRef.alive(); ++i) world().RunFrame();

    ASSERT_FALSE(ballRef.alive());
    EXPECT_EQ(zoneLog.triggerEnters, (Names{"ball"}));
    EXPECT_EQ(seenAtSpawn, "spawned");
    // The zone hears the exit as the ball is removed; the ball, already destroyed, hears nothing.
    EXPECT_EQ(zoneLog.triggerExits, (Names{"ball"}));
    // The zone's callback comes first and destroys the ball, so the ball's own enter is dropped.
    EXPECT_EQ(ballHeard, 0);
    EXPECT_EQ(PhysicsWorld::Get().bodyCount(), 2) << "zone and spawned remain; the ball's body is gone";

    // Further frames show that the removed ball does not enter again.
    world().RunFrames(10);
    EXPECT_EQ(zoneLog.triggerEnters.size(), 1u);
}

// ---- contacts and bodies -------------------------------------------------------------------------------

TEST_F(PhysicsTest, SolidCirclesReportTheirContactFromBothSides) {
    GameObject& rock = Circle("rock", {0, 0}, 1.0f);
    auto& rockLog = rock.AddComponent<ContactLog>();
    GameObject& ball = Circle("ball", {0, 3}, 0.5f);
    Rigidbody2D& rb = Body(ball);
    auto& ballLog = ball.AddComponent<ContactLog>();

    world().RunFrames(90);

    // These are fatal because the first element of each log is read next.
    ASSERT_EQ(ballLog.collisionEnters, (Names{"rock"}));
    ASSERT_EQ(rockLog.collisionEnters, (Names{"ball"}));
    const Collision2D& hitBall = ballLog.collisions[0];
    // In a report, collider is the other side and otherCollider is the listener's own.
    EXPECT_EQ(hitBall.collider, rock.GetComponent<CircleCollider2D>());
    EXPECT_EQ(hitBall.otherCollider, ball.GetComponent<CircleCollider2D>());
    EXPECT_GT(hitBall.normal.y, 0.99f) << "points from the rock to the ball";
    EXPECT_NEAR(hitBall.point.x, 0.0f, 0.05f);
    EXPECT_NEAR(hitBall.point.y, 1.0f, 0.1f);
    // Falling 1.5 units before contact gives about sqrt(2 * 9.81 * 1.5) = 5.4, while the speed
    // left after the impact would be close to zero.
    EXPECT_GT(hitBall.relativeVelocity.y, 3.0f) << "the impact speed, not the speed after it";
    const Collision2D& hitRock = rockLog.collisions[0];
    // The rock gets the same contact with normal and relative velocity turned round.
    EXPECT_LT(hitRock.normal.y, -0.99f);
    EXPECT_LT(hitRock.relativeVelocity.y, -3.0f);
    EXPECT_NEAR(ball.position().y, 1.5f, 0.05f) << "solid circles rest on each other";
    EXPECT_TRUE(ballLog.collisionExits.empty());

    // A push straight up ends the contact; the enter count below shows that the whole rest was one
    // contact and not several.
    rb.SetVelocity({0, 10});
    world().RunFrames(10);
    EXPECT_EQ(ballLog.collisionExits, (Names{"rock"}));
    EXPECT_EQ(rockLog.collisionExits, (Names{"ball"}));
    EXPECT_EQ(ballLog.collisionEnters.size(), 1u);
}

TEST_F(PhysicsTest, ManualSteppingMovesEveryBodyAndDispatches) {
    Physics2D::autoSimulation = false;
    GameObject& faller = Circle("faller", {0, 10}, 0.5f);
    Body(faller);
    GameObject& slider = Circle("slider", {-2.6f, 0}, 0.1f);
    Body(slider, RigidbodyType2D::Kinematic).SetVelocity({2, 0});
    // The zone spans -2.2 to -1.8 on the x axis. The slider's right edge starts at -2.5 and
    // reaches -2.1 after one step of 0.2, so that single step brings the overlap.
    auto& zoneLog = Box("zone", {-2, 0}, {0.4f, 1}, true).AddComponent<ContactLog>();

    world().RunFrames(30);
    EXPECT_EQ(faller.position(), (Vec2{0, 10})) << "no automatic steps";
    EXPECT_EQ(slider.position(), (Vec2{-2.6f, 0}));

    // A step of zero or of NaN is refused with false and must leave the bodies where they are,
    // because the positions below count one step only.
    EXPECT_FALSE(Physics2D::Simulate(0.0f));
    EXPECT_FALSE(Physics2D::Simulate(std::nanf("")));
    ASSERT_TRUE(Physics2D::Simulate(0.2f));
    // One semi-implicit Euler step: v = g t, then x += v t.
    EXPECT_NEAR(faller.position().y, 10.0f - 9.81f * 0.2f * 0.2f, 1e-4f);
    // The kinematic body moves by its set velocity alone: -2.6 + 2 * 0.2 = -2.2.
    EXPECT_NEAR(slider.position().x, -2.2f, 1e-4f);
    EXPECT_EQ(zoneLog.triggerEnters, (Names{"slider"})) << "callbacks come with the manual step";

    // Frames still do not step by themselves after a manual step.
    world().RunFrames(10);
    EXPECT_NEAR(faller.position().y, 10.0f - 9.81f * 0.2f * 0.2f, 1e-4f);
}

TEST_F(PhysicsTest, ForcesAreOneOffAndImpulsesChangeVelocityAtOnce) {
    Physics2D::autoSimulation = false;
    Physics2D::SetGravity({0, 0});
    GameObject& kicked = Circle("kicked", {0, 0}, 0.5f);
    Rigidbody2D& kickedBody = Body(kicked);
    kickedBody.mass = 2.0f;
    GameObject& pushed = Circle("pushed", {0, 5}, 0.5f);
    Rigidbody2D& pushedBody = Body(pushed);

    kickedBody.AddForce({4, 0}, ForceMode2D::Impulse);
    EXPECT_NEAR(kickedBody.velocity().x, 2.0f, 1e-5f) << "4 N s on 2 kg";

    // A plain force acts over the next step: 100 on a mass of 1 for 0.1 seconds adds 10 to the
    // velocity.
    pushedBody.AddForce({100, 0});
    Physics2D::Simulate(0.1f);
    EXPECT_NEAR(pushedBody.velocity().x, 10.0f, 1e-4f);
    Physics2D::Simulate(0.1f);
    EXPECT_NEAR(pushedBody.velocity().x, 10.0f, 1e-4f) << "the force lasted one step";
    // Two steps of 0.1 at speed 10 make 2.0, and for the kicked body two steps at speed 2 make
    // 0.4. The first step already moves at the new speed, since velocity is updated before
    // position.
    EXPECT_NEAR(pushed.position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(kicked.position().x, 0.4f, 1e-4f);
}

TEST_F(PhysicsTest, BodyTypeAndSimulatedCanChangeAtAnyTime) {
    GameObject& ball = Circle("ball", {0, 10}, 0.5f);
    Rigidbody2D& rb = Body(ball);
    world().RunFrames(30);
    // Each stage is measured against where the previous one ended, so the test does not need exact
    // fall distances.
    const float afterFall = ball.position().y;
    ASSERT_LT(afterFall, 9.0f);

    rb.bodyType = RigidbodyType2D::Static;
    world().RunFrames(30);
    // Exact equality is intended: a static body must not drift at all. Its velocity is cleared
    // too, so the next fall starts from rest.
    EXPECT_EQ(ball.position().y, afterFall);
    EXPECT_EQ(rb.velocity(), (Vec2{0, 0}));

    rb.bodyType = RigidbodyType2D::Dynamic;
    world().RunFrames(30);
    const float afterSecondFall = ball.position().y;
    EXPECT_LT(afterSecondFall, afterFall - 0.5f);

    rb.SetSimulated(false);
    EXPECT_EQ(NameAt(ball.position()), "") << "an unsimulated body's colliders leave the queries";
    world().RunFrames(30);
    EXPECT_EQ(ball.position().y, afterSecondFall);
    // Switching simulation back on returns the collider to the queries before a frame runs, and
    // the fall then resumes.
    rb.SetSimulated(true);
    EXPECT_EQ(NameAt(ball.position()), "ball");
    world().RunFrames(5);
    EXPECT_LT(ball.position().y, afterSecondFall);
}

TEST_F(PhysicsTest, DisablingAColliderTakesItOutOfTheSimulation) {
    GameObject& floor = Box("floor", {0, 0}, {4, 1});
    GameObject& ball = Circle("ball", {0, 2}, 0.5f);
    Body(ball);
    world().RunFrames(90);
    // The floor's top is at 0.5 and the ball's radius is 0.5, so it rests at 1.0. Ninety frames
    // let it settle, which matters because engines stop simulating bodies at rest.
    ASSERT_NEAR(ball.position().y, 1.0f, 0.05f) << "resting on the floor";

    floor.GetComponent<BoxCollider2D>()->SetEnabled(false);
    world().RunFrames(30);
    EXPECT_LT(ball.position().y, 0.0f) << "the sleeping ball woke and fell through";
}

TEST_F(PhysicsTest, CollidersMoveWithTheNearestRigidbodyAbove) {
    GameObject& parent = world().CreateObject("parent");
    parent.SetPosition({0, 10});
    GameObject& child = world().CreateObject("child", &parent);
    child.SetLocalPosition({1, 0});
    auto& collider = child.AddComponent<CircleCollider2D>(0.5f);
    world().RunFrames(10);
    // Ten frames under gravity change nothing, because the child has a collider but no body on
    // itself or its parent.
    EXPECT_EQ(child.position(), (Vec2{1, 10})) << "static until a body is added";
    EXPECT_EQ(collider.attachedRigidbody(), nullptr);

    Rigidbody2D& rb = Body(parent);
    // The collider sits one unit to the side of the body's origin. With rotation free it could
    // swing, and the check that x stays at 1 would no longer hold.
    rb.freezeRotation = true;
    Physics2D::SyncTransforms();
    EXPECT_EQ(collider.attachedRigidbody(), &rb) << "joins the new body before any step";
    world().RunFrames(30);
    EXPECT_LT(child.position().y, 9.0f);
    EXPECT_NEAR(child.position().x, 1.0f, 1e-4f);
    EXPECT_EQ(NameAt(child.position()), "child");

    // Without its body the collider is static again, where it was left.
    Destroy(&rb);
    // The destroyed body is removed as this frame ends, so the resting place is read only
    // afterwards.
    world().RunFrame();
    const Vec2 left = child.position();
    world().RunFrames(30);
    EXPECT_EQ(child.position(), left);
    EXPECT_EQ(collider.attachedRigidbody(), nullptr);
    EXPECT_EQ(NameAt(left), "child");
}

// The settings are changed on purpose before the reset. If either survived it, the ball would hang
// at 0 and the last check would fail.
TEST_F(PhysicsTest, WorldResetRestoresGravityAndAutomaticStepping) {
    Physics2D::SetGravity({0, 0});
    Physics2D::autoSimulation = false;
    World::Reset();
    GameObject& ball = Circle("ball", {0, 0}, 0.5f);
    Body(ball);
    world().RunFrames(30);
    EXPECT_LT(ball.position().y, -1.0f);
}

}  // namespace
