/*
 * Turns the state of the Box2D world into enter and exit callbacks by comparing the pairs that
 * touch or overlap now with those remembered from the previous Dispatch. BeginContact runs during
 * a step and only records how an impact began; Dispatch, called after the step, gathers both sets,
 * lists the differences, stores the new state and then delivers. Solid contacts come from Box2D's
 * contact list, trigger overlaps from separate shape tests. Each pair is keyed and ordered by
 * collider serial, which fixes the signs of normals and velocities.
 */
#include "platform/contact_dispatcher2d.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_world.h>

#include <memory>
#include <vector>

#include "platform/collider2d.h"
#include "platform/collision2d.h"
#include "platform/physics_geometry2d.h"

namespace platform {
namespace {

// Calls fn on every listener component of the collider's object that still exists at the moment of its call;
// an earlier listener may destroy later ones or the object itself.
template <class Fn>
void Notify(Collider2D& self, Fn fn) {
    if (!self.LifeTokenOf()->alive || self.IsDestroyed() || self.gameObject().IsDestroyed()) return;
    GameObject& object = self.gameObject();
    struct Listener {
        Component* component;
        std::shared_ptr<LifeToken> life;
        ICollisionListener2D* listener;
    };
    // The listeners are copied out before the first call, since a callback may change the object's
    // component list during the walk. Holding each life token keeps its alive flag readable even
    // after the component itself is gone.
    std::vector<Listener> listeners;
    for (const auto& c : object.components())
        if (auto* l = dynamic_cast<ICollisionListener2D*>(c.get()))
            listeners.push_back({c.get(), c->LifeTokenOf(), l});
    for (const auto& l : listeners) {
        if (!l.life->alive || l.component->IsDestroyed() || object.IsDestroyed()) continue;
        fn(*l.listener);
    }
}

bool HasSerial(const std::pair<std::uint64_t, std::uint64_t>& key, std::uint64_t serial) {
    return key.first == serial || key.second == serial;
}

// Collects, for one fixture on a moving (non-static) body, the fixtures it overlaps where either side is
// a trigger. Each side's trigger shape is tested against the other, as a trigger sees its partners.
class OverlapCollector : public b2QueryCallback {
  public:
    explicit OverlapCollector(b2Fixture& fixture) : fixture_(fixture) {}
    bool ReportFixture(b2Fixture* other) override {
        b2Body* self = fixture_.GetBody();
        b2Body* body = other->GetBody();
        // Returning true tells Box2D to go on with the query; fixtures of the same body move
        // together and are no partners.
        if (body == self) return true;
        if (!fixture_.IsSensor() && !other->IsSensor()) return true;
        // Everything in found therefore has a collider, and OverlappingNow dereferences it without
        // another check.
        if (!ColliderOf(other)) return true;
        const bool overlaps =
            (fixture_.IsSensor() &&
             ShapeOverlapsFixture(*fixture_.GetShape(), self->GetTransform(), *other)) ||
            (other->IsSensor() && ShapeOverlapsFixture(*other->GetShape(), body->GetTransform(), fixture_));
        if (overlaps) found.push_back(other);
        return true;
    }
    std::vector<b2Fixture*> found;

  private:
    b2Fixture& fixture_;
};

}  // namespace

// The lower serial comes first, so colliders 7 and 3 give the key (3, 7) whichever is passed
// first, and a pair met from both sides is one entry.
ContactDispatcher2D::Key ContactDispatcher2D::KeyOf(const Collider2D& x, const Collider2D& y) {
    return x.serial() < y.serial() ? Key{x.serial(), y.serial()} : Key{y.serial(), x.serial()};
}

// Must order as KeyOf does: Deliver takes pair.a as the side the stored normal points away from.
ContactDispatcher2D::Pair ContactDispatcher2D::PairOf(Collider2D& x, Collider2D& y) {
    if (x.serial() < y.serial()) return {Ref<Collider2D>(&x), Ref<Collider2D>(&y)};
    return {Ref<Collider2D>(&y), Ref<Collider2D>(&x)};
}

// Fills the outputs for a contact between two solid colliders and returns false, leaving them
// untouched, for the rest. BeginContact uses it for the moment of impact, TouchingNow for the
// state after the step.
bool ContactDispatcher2D::Measure(b2Contact& contact, Key& key, Pair& pair, Begin& begin) {
    b2Fixture* fa = contact.GetFixtureA();
    b2Fixture* fb = contact.GetFixtureB();
    // Pairs with a trigger are left to OverlappingNow, so they are not reported as collisions too.
    if (fa->IsSensor() || fb->IsSensor()) return false;
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b) return false;

    b2WorldManifold wm;
    contact.GetWorldManifold(&wm);
    const int count = contact.GetManifold()->pointCount;
    b2Vec2 point(0.0f, 0.0f);
    for (int i = 0; i < count; ++i) point += wm.points[i];
    // Takes the mean of the contact points: x = 1 and x = 3 give 2. With no points the sum stays
    // zero and the division is skipped.
    if (count > 0) point *= 1.0f / static_cast<float>(count);
    b2Vec2 normal = wm.normal;
    b2Vec2 relative = fb->GetBody()->GetLinearVelocityFromWorldPoint(point) -
                      fa->GetBody()->GetLinearVelocityFromWorldPoint(point);
    // Box2D's normal runs from fixture A to fixture B, in an order unrelated to serials. If A has
    // serial 9 and B serial 4, a normal of (0, 1) becomes (0, -1), now from 4 to 9, and the
    // velocity turns with it to stay "higher serial minus lower".
    if (b->serial() < a->serial()) {
        normal = -normal;
        relative = -relative;
    }
    key = KeyOf(*a, *b);
    pair = PairOf(*a, *b);
    begin = {FromB2(point), FromB2(normal), FromB2(relative), count};
    return true;
}

void ContactDispatcher2D::BeginContact(b2Contact* contact) {
    // A beginning ignored here is not lost as an event: Dispatch still finds the pair touching and
    // uses the values measured then.
    if (!recording_) return;
    Key key;
    Pair pair;
    Begin begin;
    // The first beginning in a step is the impact; keep its velocities.
    if (Measure(*contact, key, pair, begin)) begun_.emplace(key, begin);
}

std::map<ContactDispatcher2D::Key, ContactDispatcher2D::Touch> ContactDispatcher2D::TouchingNow(
    b2World& world) {
    std::map<Key, Touch> out;
    for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
        // Box2D also lists contacts whose bounding boxes overlap while the shapes are still apart.
        if (!c->IsTouching()) continue;
        Key key;
        Touch touch;
        if (Measure(*c, key, touch.pair, touch.now)) out.emplace(key, std::move(touch));
    }
    return out;
}

std::map<ContactDispatcher2D::Key, ContactDispatcher2D::Pair> ContactDispatcher2D::OverlappingNow(
    b2World& world) {
    // Box2D makes no contacts without a dynamic body, so trigger overlaps are tested here for every pair
    // the rules allow: at least one side a trigger, not both static. Every such pair has a non-static
    // side, so only those bodies look around: a board of resting static triggers costs nothing.
    std::map<Key, Pair> out;
    for (b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
        if (!body->IsEnabled() || body->GetType() == b2_staticBody) continue;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            Collider2D* self = ColliderOf(f);
            if (!self) continue;
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
            OverlapCollector collector(*f);
            // The box query only finds candidates, which may merely be near; the collector then
            // tests the actual shapes.
            world.QueryAABB(&collector, box);
            for (b2Fixture* other : collector.found) {
                Collider2D* partner = ColliderOf(other);
                // Two moving bodies find each other, once from each side; the shared key makes
                // emplace keep a single entry.
                out.emplace(KeyOf(*self, *partner), PairOf(*self, *partner));
            }
        }
    }
    return out;
}

// Example: if 1-2 and 1-3 touched before and 1-3 and 1-4 touch now, 1-4 enters, 1-2 exits and 1-3
// is silent. Events go out as collision enters, collision exits, trigger enters, trigger exits,
// each group in ascending key order, so delivery does not depend on Box2D's list order.
void ContactDispatcher2D::Dispatch(b2World& world) {
    std::map<Key, Touch> touching = TouchingNow(world);
    std::map<Key, Pair> overlapping = OverlappingNow(world);

    std::vector<Event> events;
    for (const auto& [key, touch] : touching) {
        if (touching_.count(key)) continue;
        const auto begun = begun_.find(key);
        // The recorded beginning is preferred because touch.now is measured after the step, when
        // the solver may already have stopped the approach. A contact that began and ended within
        // the step is in neither set and raises no event.
        events.push_back(
            {Kind::CollisionEnter, touch.pair, begun != begun_.end() ? begun->second : touch.now});
    }
    for (const auto& [key, pair] : touching_)
        if (!touching.count(key)) events.push_back({Kind::CollisionExit, pair, {}});
    for (const auto& [key, pair] : overlapping)
        if (!overlapping_.count(key)) events.push_back({Kind::TriggerEnter, pair, {}});
    for (const auto& [key, pair] : overlapping_)
        if (!overlapping.count(key)) events.push_back({Kind::TriggerExit, pair, {}});

    touching_.clear();
    for (auto& [key, touch] : touching) touching_.emplace(key, std::move(touch.pair));
    overlapping_ = std::move(overlapping);
    // Old beginnings must go, since emplace in BeginContact would keep them instead of the next
    // step's impact.
    begun_.clear();

    // The state is settled before any game code runs, so a callback that steps again sees a consistent world.
    for (const auto& e : events) Deliver(e);
}

// Removes every trace of one collider between two Dispatch calls. The pairs are erased before the
// exits are delivered, so the next Dispatch cannot report the same exit again; with notify false
// they disappear silently.
void ContactDispatcher2D::Forget(Collider2D& collider, bool notify) {
    std::vector<Event> exits;
    const std::uint64_t serial = collider.serial();
    for (auto it = touching_.begin(); it != touching_.end();) {
        if (!HasSerial(it->first, serial)) {
            ++it;
            continue;
        }
        exits.push_back({Kind::CollisionExit, it->second, {}});
        it = touching_.erase(it);
    }
    for (auto it = overlapping_.begin(); it != overlapping_.end();) {
        if (!HasSerial(it->first, serial)) {
            ++it;
            continue;
        }
        exits.push_back({Kind::TriggerExit, it->second, {}});
        it = overlapping_.erase(it);
    }
    // A recorded impact must not serve a later touch of the same two colliders.
    for (auto it = begun_.begin(); it != begun_.end();) {
        if (HasSerial(it->first, serial))
            it = begun_.erase(it);
        else
            ++it;
    }
    if (!notify) return;
    // The leaving side is destroyed, so Deliver only reaches its partners.
    for (const auto& e : exits) Deliver(e);
}

// Forgets all pairs without exit callbacks. Pairs still touching or overlapping at the next
// Dispatch count as new and enter again.
void ContactDispatcher2D::Clear() {
    begun_.clear();
    touching_.clear();
    overlapping_.clear();
}

void ContactDispatcher2D::Deliver(const Event& e) {
    Collider2D* a = e.pair.a.get();
    Collider2D* b = e.pair.b.get();
    // References are resolved only now, because a callback for an earlier event may have removed a
    // collider. If either is gone, neither side is called.
    if (!a || !b) return;
    switch (e.kind) {
        case Kind::CollisionEnter:
        case Kind::CollisionExit: {
            const bool enter = e.kind == Kind::CollisionEnter;
            Collision2D forA;
            forA.collider = b;
            forA.otherCollider = a;
            forA.point = e.begin.point;
            // Each side is told the normal towards itself and the other's velocity minus its own.
            // If b falls at (0, -5) onto a resting a below it, the stored normal is (0, 1): a gets
            // normal (0, -1) and velocity (0, -5), b gets (0, 1) and (0, 5). Exit events carry an
            // empty Begin, so these values are zero.
            forA.normal = -e.begin.normalAToB;
            forA.relativeVelocity = e.begin.velocityBMinusA;
            forA.contactCount = e.begin.count;
            Collision2D forB = forA;
            forB.collider = a;
            forB.otherCollider = b;
            forB.normal = e.begin.normalAToB;
            forB.relativeVelocity = -e.begin.velocityBMinusA;
            Notify(*a, [&](ICollisionListener2D& l) {
                enter ? l.OnCollisionEnter2D(forA) : l.OnCollisionExit2D(forA);
            });
            Notify(*b, [&](ICollisionListener2D& l) {
                enter ? l.OnCollisionEnter2D(forB) : l.OnCollisionExit2D(forB);
            });
            return;
        }
        case Kind::TriggerEnter:
            // Both sides hear of the overlap, whichever of them is the trigger.
            Notify(*a, [&](ICollisionListener2D& l) { l.OnTriggerEnter2D(*b); });
            Notify(*b, [&](ICollisionListener2D& l) { l.OnTriggerEnter2D(*a); });
            return;
        case Kind::TriggerExit:
            Notify(*a, [&](ICollisionListener2D& l) { l.OnTriggerExit2D(*b); });
            Notify(*b, [&](ICollisionListener2D& l) { l.OnTriggerExit2D(*a); });
            return;
    }
}

}  // namespace platform
