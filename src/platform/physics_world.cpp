/*
 * Keeps one Box2D world and the game's objects matched in both directions. Sync carries settings
 * and poses from registered components into bodies, then fixtures, then masses and queued pushes.
 * Step syncs, advances Box2D, writes the new poses back to the objects and only then dispatches
 * callbacks. Transform versions and the applied_ copies of settings tell Sync what has changed, so
 * that an idle component is left alone and motion from Box2D is not taken for a move made by the
 * game.
 */
#include "platform/physics_world.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>

#include "platform/collider2d.h"
#include "platform/physics2d.h"
#include "platform/physics_geometry2d.h"
#include "platform/rigidbody2d.h"

namespace platform {
namespace {

// Brings an applied value up to the wanted one: apply runs only when they differ. True when it ran.
template <class T, class Apply>
bool SetIfChanged(T& applied, const T& wanted, Apply&& apply) {
    // Skipping equal values matters beyond speed: the gravity scale update, for one, also wakes
    // its body, and doing that on every sync would keep bodies from sleeping.
    if (applied == wanted) return false;
    apply(wanted);
    applied = wanted;
    return true;
}

// Body-frame shapes closer than this are the same shape (a pose written back never rebuilds a fixture).
constexpr float kShapeTolerance = 1e-5f;

b2BodyType ToB2(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Dynamic:
            return b2_dynamicBody;
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
    }
    // Reached only by a value outside the enum, which is treated as dynamic.
    return b2_dynamicBody;
}

bool Near(Vec2 a, Vec2 b) {
    return std::fabs(a.x - b.x) <= kShapeTolerance && std::fabs(a.y - b.y) <= kShapeTolerance;
}

bool SameShape(const ColliderShape2D& a, const ColliderShape2D& b) {
    // A centre moved from 0.5 to 0.500004 is still the same shape; one moved to 0.50002 is not,
    // and its fixture is rebuilt.
    return a.kind == b.kind && Near(a.centre, b.centre) &&
           std::fabs(a.radius - b.radius) <= kShapeTolerance && Near(a.halfExtents, b.halfExtents) &&
           std::fabs(a.angleDeg - b.angleDeg) <= kShapeTolerance;
}

bool IsFinite(const ColliderShape2D& s) {
    return platform::IsFinite(s.centre) && std::isfinite(s.radius) && platform::IsFinite(s.halfExtents) &&
           std::isfinite(s.angleDeg);
}

void WakeTouching(b2Body& body) {
    body.SetAwake(true);
    // A moved static body must not leave sleeping bodies hanging where it was.
    for (b2ContactEdge* e = body.GetContactList(); e; e = e->next) e->other->SetAwake(true);
}

PhysicsWorld* existingInstance = nullptr;

}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
    // Never destroyed: components may still let go of their bodies while the process shuts down.
    static PhysicsWorld* instance = new PhysicsWorld();
    return *instance;
}

// Null until Get has built the world, so a caller can look for it without creating it.
PhysicsWorld* PhysicsWorld::Existing() { return existingInstance; }

PhysicsWorld::PhysicsWorld() {
    existingInstance = this;
    CreateWorld(kDefaultGravity);
    World::Get().AddSystem(this);
}

void PhysicsWorld::CreateWorld(Vec2 gravity) {
    world_ = std::make_unique<b2World>(ToB2(gravity));
    // The listener belongs to the b2World, so it has to be attached again whenever a reset makes a
    // new one.
    world_->SetContactListener(&dispatcher_);
}

void PhysicsWorld::SetGravity(Vec2 gravity) {
    // A non-finite gravity would spread to the velocity of falling bodies in the next step, so the
    // old value stays.
    if (!IsFinite(gravity)) return;
    world_->SetGravity(ToB2(gravity));
    // Sleeping bodies would otherwise ignore the change until something touched them.
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

Vec2 PhysicsWorld::gravity() const { return FromB2(world_->GetGravity()); }

int PhysicsWorld::bodyCount() const { return world_->GetBodyCount(); }

// ---- registration ----------------------------------------------------------------------------------

void PhysicsWorld::Register(Collider2D& c) {
    if (c.registered_) return;
    c.registered_ = true;
    c.resolvedVersion_ = 0;
    c.shapeVersion_ = 0;
    // Inserting by serial keeps colliders_ in creation order however late a collider registers: 5
    // goes between 3 and 7.
    const auto at =
        std::lower_bound(colliders_.begin(), colliders_.end(), &c,
                         [](const Collider2D* x, const Collider2D* y) { return x->serial() < y->serial(); });
    colliders_.insert(at, &c);
}

void PhysicsWorld::Unregister(Collider2D& c, bool notify) {
    if (!c.registered_) return;
    // The fixture may sit on a rigidbody's body, which stays, or on the collider's own static
    // body, which goes with it.
    DropFixture(c);
    DropOwnBody(c);
    c.attached_.reset();
    c.registered_ = false;
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &c), colliders_.end());
    // Last, as the partners' exit callbacks may run game code against a consistent world.
    dispatcher_.Forget(c, notify);
}

void PhysicsWorld::Register(Rigidbody2D& rb) {
    if (rb.registered_) return;
    rb.registered_ = true;
    rb.massDirty_ = true;
    bodies_.push_back(&rb);
    // The new rigidbody may now be the nearest one for colliders on its object or below it, though
    // none of them moved. A new structure version makes them look again.
    ++structureVersion_;
}

void PhysicsWorld::Unregister(Rigidbody2D& rb) {
    if (!rb.registered_) return;
    if (rb.body_) {
        // Box2D takes the attached fixtures with the body; their colliders find a new body at the next sync.
        for (Collider2D* c : colliders_) {
            // DestroyBody frees these fixtures, so the pointers are cleared first, while the body
            // can still be compared.
            if (c->fixture_ && c->fixture_->GetBody() == rb.body_) c->fixture_ = nullptr;
            if (c->attached_.RawUnchecked() == &rb) c->attached_.reset();
        }
        world_->DestroyBody(rb.body_);
        rb.body_ = nullptr;
    }
    rb.registered_ = false;
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &rb), bodies_.end());
    ++structureVersion_;
}

bool PhysicsWorld::IsLive(const Collider2D& c) {
    if (!c.registered_ || !c.fixture_) return false;
    // A fixture can outlast the active state of its object until the next sync drops it, so the
    // current flags are read here instead of relying on the fixture alone.
    if (c.IsDestroyed() || c.gameObject().IsDestroyed() || !c.isActiveAndEnabled()) return false;
    return c.fixture_->GetBody()->IsEnabled();
}

// ---- sync ------------------------------------------------------------------------------------------

void PhysicsWorld::Sync() {
    // The order of the three passes matters. Fixtures need a body to sit on, and the mass is
    // worked out from the finished set of fixtures. Queued impulses come last because their effect
    // depends on that mass.
    for (Rigidbody2D* rb : bodies_) SyncBody(*rb);
    for (Collider2D* c : colliders_) SyncCollider(*c);
    for (Rigidbody2D* rb : bodies_) ApplyMassAndPending(*rb);
}

void PhysicsWorld::Refresh(Rigidbody2D& rb) {
    // Works only on a body that already exists, and leaves colliders alone: a changed shape waits
    // for the next Sync.
    if (!rb.registered_ || !rb.body_) return;
    SyncBody(rb);
    ApplyMassAndPending(rb);
}

Rigidbody2D* PhysicsWorld::FindRigidbody(GameObject& object) {
    // The walk starts at the object itself, so the nearest rigidbody wins: a collider below both a
    // child and its parent joins the child's body.
    for (GameObject* o = &object; o; o = o->parent())
        for (const auto& component : o->components())
            if (auto* rb = dynamic_cast<Rigidbody2D*>(component.get());
                rb && rb->registered_ && !rb->IsDestroyed())
                return rb;
    return nullptr;
}

void PhysicsWorld::SyncBody(Rigidbody2D& rb) {
    GameObject& o = rb.gameObject();
    const bool enabled = rb.simulated_ && o.activeInHierarchy();
    const std::uint64_t version = o.transformVersion();
    if (!rb.body_) {
        const Vec2 p = o.position();
        const float angle = o.rotationDeg() * kDegToRad;
        // An object with a broken position joins the world once it has a real one.
        if (!IsFinite(p) || !std::isfinite(angle)) return;
        b2BodyDef def;
        def.type = ToB2(rb.bodyType);
        def.position = ToB2(p);
        def.angle = angle;
        def.enabled = enabled;
        def.gravityScale = rb.gravityScale;
        def.linearDamping = rb.linearDrag;
        def.angularDamping = rb.angularDrag;
        def.fixedRotation = rb.freezeRotation;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(&rb);
        rb.body_ = world_->CreateBody(&def);
        // Records what the body was built with, so the next sync finds no difference and leaves it
        // alone.
        rb.applied_ = {rb.bodyType,    rb.gravityScale,   rb.mass, rb.linearDrag,
                       rb.angularDrag, rb.freezeRotation, enabled};
        rb.syncedVersion_ = version;
        rb.syncedPosition_ = p;
        rb.syncedAngleRad_ = angle;
        rb.massDirty_ = true;
        return;
    }

    b2Body& b = *rb.body_;
    auto& ap = rb.applied_;
    // Box2D recomputes the mass from shape densities when the type or the fixed rotation changes,
    // which loses rb.mass. The dirty flag has ApplyMassAndPending put it back.
    if (SetIfChanged(ap.type, rb.bodyType, [&](RigidbodyType2D t) { b.SetType(ToB2(t)); }))
        rb.massDirty_ = true;
    // Box2D applies no gravity to a sleeping body. Without the wake-up, a resting body whose scale
    // goes from 0 to 1 would stay hanging.
    SetIfChanged(ap.gravityScale, rb.gravityScale, [&](float g) {
        b.SetGravityScale(g);
        b.SetAwake(true);
    });
    SetIfChanged(ap.linearDrag, rb.linearDrag, [&](float d) { b.SetLinearDamping(d); });
    SetIfChanged(ap.angularDrag, rb.angularDrag, [&](float d) { b.SetAngularDamping(d); });
    if (SetIfChanged(ap.freezeRotation, rb.freezeRotation, [&](bool f) { b.SetFixedRotation(f); }))
        rb.massDirty_ = true;
    // ap.mass is not updated here; ApplyMassAndPending does that once the mass is really set.
    if (ap.mass != rb.mass) rb.massDirty_ = true;
    // A disabled body keeps its fixtures but takes no part in collisions or queries, so it can
    // return without being rebuilt.
    SetIfChanged(ap.enabled, enabled, [&](bool e) {
        b.SetEnabled(e);
        if (e) b.SetAwake(true);
    });
    if (version == rb.syncedVersion_) return;
    // Stored before the finite check, so after a broken pose the body keeps its last good one
    // until the object's version changes again.
    rb.syncedVersion_ = version;
    const Vec2 p = o.position();
    const float angle = o.rotationDeg() * kDegToRad;
    if (!IsFinite(p) || !std::isfinite(angle)) return;
    // The version can change while the world pose stays the same; such a change must not wake the
    // body or its neighbours.
    if (p == rb.syncedPosition_ && angle == rb.syncedAngleRad_) return;
    b.SetTransform(ToB2(p), angle);
    WakeTouching(b);
    rb.syncedPosition_ = p;
    rb.syncedAngleRad_ = angle;
}

// Picks the body the collider belongs on, then creates or updates its single fixture there. A
// registered rigidbody on the object or an ancestor provides the body; otherwise the collider gets
// a static body of its own.
void PhysicsWorld::SyncCollider(Collider2D& c) {
    GameObject& o = c.gameObject();
    if (!c.isActiveAndEnabled()) {
        DropFixture(c);
        DropOwnBody(c);
        return;
    }
    const std::uint64_t version = o.transformVersion();
    // The search up the parents runs again only when this object's transform changed or a
    // rigidbody came or went.
    if (version != c.resolvedVersion_ || c.resolvedStructure_ != structureVersion_) {
        Rigidbody2D* rb = FindRigidbody(o);
        if (c.attached_.get() != rb) {
            DropFixture(c);
            c.attached_ = Ref<Rigidbody2D>(rb);
        }
        c.resolvedVersion_ = version;
        c.resolvedStructure_ = structureVersion_;
    }

    Rigidbody2D* rb = c.attached_.get();
    const GameObject* frame = &o;
    b2Body* body = nullptr;
    if (rb) {
        DropOwnBody(c);
        body = rb->body_;
        // The shape must be measured from the rigidbody's object, which may be an ancestor of this
        // one.
        frame = &rb->gameObject();
    } else {
        const Vec2 p = o.position();
        const float angle = o.rotationDeg() * kDegToRad;
        if (!IsFinite(p) || !std::isfinite(angle)) {
            DropFixture(c);
            return;
        }
        if (!c.ownBody_) {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = ToB2(p);
            def.angle = angle;
            // Its user data stays null, which is how MarkMassDirty tells it from a rigidbody's
            // body.
            c.ownBody_ = world_->CreateBody(&def);
            c.ownBodyVersion_ = version;
        } else if (c.ownBodyVersion_ != version) {
            c.ownBody_->SetTransform(ToB2(p), angle);
            WakeTouching(*c.ownBody_);
            c.ownBodyVersion_ = version;
        }
        body = c.ownBody_;
    }
    // A rigidbody has no body as long as its object has had no finite pose, and its colliders wait
    // with it.
    if (!body) {
        DropFixture(c);
        return;
    }
    // Box2D cannot move a fixture to another body, so it is dropped here and made anew below.
    if (c.fixture_ && c.fixture_->GetBody() != body) DropFixture(c);

    auto& ap = c.applied_;
    const Vec2 size = c.SizeSetting();
    bool rebuild = !c.fixture_;
    // A new version alone rarely means a new shape. With an unrotated body at (5, 1) and a
    // collider at (5, 2), the local centre is (0, 1); after both move by (3, 0) it is (0, 1)
    // again, so the fixture and its contacts survive.
    if (rebuild || version != c.shapeVersion_ || size != ap.size || c.offset != ap.offset) {
        const ColliderShape2D local = ToBodyFrame(c.WorldShape(), *frame);
        if (!IsFinite(local)) {
            DropFixture(c);
            return;
        }
        if (!SameShape(local, ap.local)) rebuild = true;
        ap.local = local;
        ap.size = size;
        ap.offset = c.offset;
        c.shapeVersion_ = version;
    }

    if (rebuild) {
        DropFixture(c);
        b2CircleShape circle;
        b2PolygonShape box;
        b2FixtureDef def;
        if (ap.local.kind == ColliderShape2D::Kind::Circle) {
            circle.m_p = ToB2(ap.local.centre);
            circle.m_radius = std::max(ap.local.radius, kMinExtent);
            def.shape = &circle;
        } else {
            box.SetAsBox(std::max(ap.local.halfExtents.x, kMinExtent),
                         std::max(ap.local.halfExtents.y, kMinExtent), ToB2(ap.local.centre),
                         ap.local.angleDeg * kDegToRad);
            def.shape = &box;
        }
        def.friction = c.friction;
        def.restitution = c.bounciness;
        def.density = std::max(c.density, 0.0f);
        def.isSensor = c.isTrigger_;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
        // CreateFixture clones the shape, so the local circle and box may go out of scope.
        c.fixture_ = body->CreateFixture(&def);
        ap.isTrigger = c.isTrigger_;
        ap.friction = c.friction;
        ap.bounciness = c.bounciness;
        // The setting is recorded as given, not as clamped, so a negative density does not look
        // changed on every sync.
        ap.density = c.density;
        MarkMassDirty(body);
        return;
    }

    b2Fixture& f = *c.fixture_;
    SetIfChanged(ap.isTrigger, c.isTrigger_, [&](bool t) { f.SetSensor(t); });
    // In Box2D, new friction and restitution values apply to contacts made from now on; existing
    // contacts keep the old ones.
    SetIfChanged(ap.friction, c.friction, [&](float v) { f.SetFriction(v); });
    SetIfChanged(ap.bounciness, c.bounciness, [&](float v) { f.SetRestitution(v); });
    // SetDensity does not recompute the body's mass, so that is asked for separately.
    if (SetIfChanged(ap.density, c.density, [&](float d) { f.SetDensity(std::max(d, 0.0f)); }))
        MarkMassDirty(body);
}

void PhysicsWorld::ApplyMassAndPending(Rigidbody2D& rb) {
    if (!rb.body_) return;
    b2Body& b = *rb.body_;
    if (rb.massDirty_) {
        rb.massDirty_ = false;
        rb.applied_.mass = rb.mass;
        // Gives the mass and inertia that follow from the shapes, as the base for the scaling
        // below. A set mass that is zero, negative or not finite leaves this result in force.
        b.ResetMassData();
        // The mass is the body's own setting; the shapes only spread it out (they set the inertia).
        if (b.GetType() == b2_dynamicBody && rb.mass > 0.0f && std::isfinite(rb.mass)) {
            b2MassData md;
            b.GetMassData(&md);
            // Shapes of 4 kg with inertia 2 and a set mass of 1 give inertia 2 * 1 / 4 = 0.5.
            // Shapes without mass offer no ratio, so the inertia is left alone.
            if (md.mass > 0.0f) md.I *= rb.mass / md.mass;
            md.mass = rb.mass;
            b.SetMassData(&md);
        }
    }
    // The velocity is set before the impulse is added, or it would wipe the impulse out. Velocity
    // (2, 0) and impulse (4, 0) on a mass of 2 give 2 + 4 / 2 = 4 along x.
    if (rb.hasPendingVelocity_) b.SetLinearVelocity(ToB2(rb.pendingVelocity_));
    if (rb.hasPendingAngularVelocity_) b.SetAngularVelocity(rb.pendingAngularVelocityDeg_ * kDegToRad);
    if (rb.pendingImpulse_ != Vec2{}) b.ApplyLinearImpulseToCenter(ToB2(rb.pendingImpulse_), true);
    if (rb.pendingForce_ != Vec2{}) b.ApplyForceToCenter(ToB2(rb.pendingForce_), true);
    // Sync also runs for every query, so the queue is emptied here or the same push would count
    // several times. A force already handed over waits in the Box2D body for the next step.
    rb.hasPendingVelocity_ = false;
    rb.hasPendingAngularVelocity_ = false;
    rb.pendingImpulse_ = {};
    rb.pendingForce_ = {};
}

void PhysicsWorld::DropFixture(Collider2D& c) {
    if (!c.fixture_) return;
    b2Body* body = c.fixture_->GetBody();
    // Removing a fixture makes Box2D recompute the mass from the remaining shapes, so a
    // rigidbody's own mass has to be set again.
    MarkMassDirty(body);
    body->DestroyFixture(c.fixture_);
    c.fixture_ = nullptr;
}

void PhysicsWorld::DropOwnBody(Collider2D& c) {
    if (!c.ownBody_) return;
    // The body takes its fixtures with it, so the pointer is cleared before it can dangle.
    if (c.fixture_ && c.fixture_->GetBody() == c.ownBody_) c.fixture_ = nullptr;
    world_->DestroyBody(c.ownBody_);
    c.ownBody_ = nullptr;
}

void PhysicsWorld::MarkMassDirty(b2Body* body) {
    if (auto* rb = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer)) rb->massDirty_ = true;
}

// ---- stepping --------------------------------------------------------------------------------------

bool PhysicsWorld::Step(float dtSec) {
    // Rejects NaN along with zero and negative lengths, and refuses a second step while one is
    // running.
    if (!(dtSec > 0.0f) || !std::isfinite(dtSec) || stepping_) return false;
    Sync();
    stepping_ = true;
    // Recording is on only while Box2D steps. Contacts that end because the sync above destroyed a
    // fixture reach the listener while it is off.
    dispatcher_.SetRecording(true);
    world_->Step(dtSec, kVelocityIterations, kPositionIterations);
    dispatcher_.SetRecording(false);
    stepping_ = false;
    // Objects get their new poses before the callbacks, so listeners see where things ended up.
    // Dispatch comes last because game code may change or destroy objects, and the loop over
    // bodies_ is finished by then.
    WriteBack();
    dispatcher_.Dispatch(*world_);
    return true;
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody2D* rb : bodies_) {
        b2Body* b = rb->body_;
        // Box2D does not move disabled or static bodies, so the object's pose stands.
        if (!b || !b->IsEnabled() || b->GetType() == b2_staticBody) continue;
        const Vec2 p = FromB2(b->GetPosition());
        const float angle = b->GetAngle();
        if (p == rb->syncedPosition_ && angle == rb->syncedAngleRad_) continue;
        GameObject& o = rb->gameObject();
        if (p != rb->syncedPosition_) o.SetPosition(p);
        if (angle != rb->syncedAngleRad_) {
            // Body angles are world angles, while the setter takes a local one: a body at 90
            // degrees under a parent at 30 gets 60.
            const float parentDeg = o.parent() ? o.parent()->rotationDeg() : 0.0f;
            o.SetLocalRotationDeg(angle / kDegToRad - parentDeg);
        }
        rb->syncedPosition_ = p;
        rb->syncedAngleRad_ = angle;
        // Taken after the setters have run, so the next SyncBody does not mistake this write for a
        // move by the game and wake the body.
        rb->syncedVersion_ = o.transformVersion();
    }
}

void PhysicsWorld::FixedStep(float dt) {
    if (Physics2D::autoSimulation) Step(dt);
}

void PhysicsWorld::OnObjectRemoved(GameObject& object) {
    // Exit callbacks run from here, so work from a copy of the component list.
    std::vector<Rigidbody2D*> bodies;
    std::vector<Collider2D*> colliders;
    for (const auto& component : object.components()) {
        if (auto* rb = dynamic_cast<Rigidbody2D*>(component.get())) bodies.push_back(rb);
        if (auto* c = dynamic_cast<Collider2D*>(component.get())) colliders.push_back(c);
    }
    // Rigidbodies leave first, so when the colliders' partners hear their exits, this object's
    // bodies are already gone.
    for (Rigidbody2D* rb : bodies) Unregister(*rb);
    for (Collider2D* c : colliders) Unregister(*c, true);
}

void PhysicsWorld::OnWorldReset() {
    // Everything has been removed by now; anything left over lets go of the old world's memory first.
    for (Collider2D* c : colliders_) {
        c->fixture_ = nullptr;
        c->ownBody_ = nullptr;
        c->attached_.reset();
        c->registered_ = false;
    }
    for (Rigidbody2D* rb : bodies_) {
        rb->body_ = nullptr;
        rb->registered_ = false;
    }
    colliders_.clear();
    bodies_.clear();
    dispatcher_.Clear();
    // Raised, not set back to zero, so a collider that registers again cannot match a structure
    // version it remembers from before the reset.
    ++structureVersion_;
    // This frees the old b2World with its bodies and fixtures, so the pointers to them had to be
    // cleared above.
    CreateWorld(kDefaultGravity);
    Physics2D::autoSimulation = true;
}

}  // namespace platform
