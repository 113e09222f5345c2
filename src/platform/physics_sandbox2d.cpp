/*
 * Rehearses the flight of one circle in a private b2World. CopyLiveWorld rebuilds the game's live
 * circles and polygons as static bodies, SetMover adds a dynamic circle, and Step moves it and
 * works out which trigger overlaps are new. Fixture user data holds pointers to the game's
 * colliders, and queries sort by reading them, so those colliders must stay alive while the copy
 * is in use. CopyLiveWorld discards the mover, so call it before SetMover.
 */
#include "platform/physics_sandbox2d.h"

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
#include "platform/physics_world.h"
#include "platform/rigidbody2d.h"

namespace platform {
namespace {

// Carries over everything but the shape and the user data, which the caller must fill in. The
// sensor flag comes along, so a trigger's copy is still a trigger.
b2FixtureDef SurfaceOf(const b2Fixture& f) {
    b2FixtureDef def;
    def.friction = f.GetFriction();
    def.restitution = f.GetRestitution();
    def.restitutionThreshold = f.GetRestitutionThreshold();
    def.density = f.GetDensity();
    def.isSensor = f.IsSensor();
    def.filter = f.GetFilterData();
    return def;
}

void SortBySerial(std::vector<Collider2D*>& out) {
    std::sort(out.begin(), out.end(),
              [](const Collider2D* a, const Collider2D* b) { return a->serial() < b->serial(); });
    // The sort puts repeated pointers to one collider side by side, which is what unique needs to
    // drop them.
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

Collider2D* Owner(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

class CircleFinder : public b2QueryCallback {
  public:
    explicit CircleFinder(const b2CircleShape& circle) : circle_(circle) {}
    // There is no filter or liveness check here: that was settled when the copy was made, and
    // later changes in the game world do not alter the answer.
    bool ReportFixture(b2Fixture* fixture) override {
        if (ShapeOverlapsFixture(circle_, b2Transform(b2Vec2(0, 0), b2Rot(0)), *fixture))
            found.push_back(Owner(fixture));
        return true;
    }
    std::vector<Collider2D*> found;

  private:
    const b2CircleShape& circle_;
};

class PointFinder : public b2QueryCallback {
  public:
    explicit PointFinder(b2Vec2 point) : point_(point) {}
    bool ReportFixture(b2Fixture* fixture) override {
        if (fixture->TestPoint(point_)) found.push_back(Owner(fixture));
        return true;
    }
    std::vector<Collider2D*> found;

  private:
    b2Vec2 point_;
};

}  // namespace

// Starts with a world without bodies, so queries before the first copy work and find nothing.
PhysicsSandbox2D::PhysicsSandbox2D() : world_(std::make_unique<b2World>(ToB2(Physics2D::gravity()))) {}

PhysicsSandbox2D::~PhysicsSandbox2D() = default;

void PhysicsSandbox2D::CopyLiveWorld(const Collider2D* except) {
    PhysicsWorld& game = PhysicsWorld::Get();
    // Moved objects must reach their bodies before the poses are read below, or the copy would
    // hold old positions.
    game.Sync();
    world_ = std::make_unique<b2World>(ToB2(game.gravity()));
    // Replacing the world freed the mover's body with it. A pointer kept here would make the next
    // SetMover destroy freed memory.
    mover_ = nullptr;
    moverCollider_ = nullptr;
    copies_.clear();
    touching_.clear();
    entered_.clear();
    for (Collider2D* c : game.colliders()) {
        // A caller about to rehearse a live collider passes it as except; otherwise the mover
        // would start inside a still copy of itself.
        if (c == except || !c->fixture_ || !PhysicsWorld::IsLive(*c)) continue;
        const b2Fixture& f = *c->fixture_;
        const b2Body& source = *f.GetBody();
        b2BodyDef body;
        // Static whatever the source's type is, so only the mover can move. Each fixture gets a
        // body of its own at the source body's pose, because its shape coordinates are relative to
        // that body.
        body.type = b2_staticBody;
        body.position = source.GetPosition();
        body.angle = source.GetAngle();
        b2Body* copy = world_->CreateBody(&body);
        b2FixtureDef def = SurfaceOf(f);
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(c);
        // Declared outside the branches because def.shape points at one of them until
        // CreateFixture has cloned it.
        b2CircleShape circle;
        b2PolygonShape polygon;
        if (f.GetType() == b2Shape::e_circle) {
            circle = *static_cast<const b2CircleShape*>(f.GetShape());
            def.shape = &circle;
        } else if (f.GetType() == b2Shape::e_polygon) {
            polygon = *static_cast<const b2PolygonShape*>(f.GetShape());
            def.shape = &polygon;
        } else {
            continue;
        }
        copy->CreateFixture(&def);
        copies_.push_back(c);
    }
}

void PhysicsSandbox2D::SetMover(const Rigidbody2D& rb, const CircleCollider2D& collider) {
    if (mover_) {
        world_->DestroyBody(mover_);
        mover_ = nullptr;
    }
    const GameObject& frame = rb.gameObject();
    b2BodyDef def;
    // Dynamic even if rb itself is kinematic or static.
    def.type = b2_dynamicBody;
    def.position = ToB2(frame.position());
    def.angle = frame.rotationDeg() * kDegToRad;
    def.gravityScale = rb.gravityScale;
    def.linearDamping = rb.linearDrag;
    def.angularDamping = rb.angularDrag;
    def.fixedRotation = rb.freezeRotation;
    mover_ = world_->CreateBody(&def);

    // The same shape and mass the game world gives this collider's fixture when it is enabled.
    const ColliderShape2D local = ToBodyFrame(collider.WorldShape(), frame);
    b2CircleShape circle;
    circle.m_p = ToB2(local.centre);
    circle.m_radius = std::max(local.radius, kMinExtent);
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.friction = collider.friction;
    fixture.restitution = collider.bounciness;
    fixture.density = std::max(collider.density, 0.0f);
    fixture.isSensor = collider.isTrigger();
    fixture.userData.pointer = reinterpret_cast<std::uintptr_t>(&collider);
    mover_->CreateFixture(&fixture);
    mover_->ResetMassData();
    if (rb.mass > 0.0f && std::isfinite(rb.mass)) {
        b2MassData md;
        mover_->GetMassData(&md);
        // Inertia scales with mass: if the shape gives 2 kg and inertia 0.5, a set mass of 6 makes
        // it 1.5. With density 0 there is no ratio to take, so only the mass is set.
        if (md.mass > 0.0f) md.I *= rb.mass / md.mass;
        md.mass = rb.mass;
        mover_->SetMassData(&md);
    }
    moverCollider_ = const_cast<CircleCollider2D*>(&collider);
    // A new mover touches nothing yet, so its first step reports the triggers it already overlaps
    // as entered.
    touching_.clear();
    entered_.clear();
}

void PhysicsSandbox2D::AddForce(Vec2 force) {
    // Box2D clears forces at the end of a step, so a lasting push has to be given again before
    // each one. The flag wakes a sleeping mover.
    if (mover_) mover_->ApplyForceToCenter(ToB2(force), true);
}

void PhysicsSandbox2D::SetVelocity(Vec2 velocity) {
    if (mover_) mover_->SetLinearVelocity(ToB2(velocity));
}

// Without a mover this gives (0, 0), which is also a real position; HasMover tells them apart.
Vec2 PhysicsSandbox2D::moverPosition() const { return mover_ ? FromB2(mover_->GetPosition()) : Vec2{}; }

void PhysicsSandbox2D::SetMoverPosition(Vec2 position) {
    // Keeps the angle, and Box2D leaves the velocity as it was.
    if (mover_) mover_->SetTransform(ToB2(position), mover_->GetAngle());
}

bool PhysicsSandbox2D::Step(float stepSec) {
    if (!mover_ || !(stepSec > 0.0f) || !std::isfinite(stepSec)) return false;
    world_->Step(stepSec, kVelocityIterations, kPositionIterations);
    // Trigger overlaps are tested after the step with the exact shapes, as the game world's dispatcher
    // does (not with Box2D's contact flags, which lag one step behind).
    b2Fixture* own = mover_->GetFixtureList();
    // SetMover gives the body a single fixture, so the head of the list is the circle. Its box at
    // the new pose limits the search.
    b2AABB box;
    own->GetShape()->ComputeAABB(&box, mover_->GetTransform(), 0);
    class Sensors : public b2QueryCallback {
      public:
        explicit Sensors(b2Fixture& mover) : mover_(mover) {}
        bool ReportFixture(b2Fixture* f) override {
            // The mover's own fixture lies in the box too and would otherwise be found.
            if (f->GetBody() == mover_.GetBody()) return true;
            // One trigger in the pair is enough; two solid shapes are left to Box2D's collision
            // response.
            if (!f->IsSensor() && !mover_.IsSensor()) return true;
            if (ShapeOverlapsFixture(*f->GetShape(), f->GetBody()->GetTransform(), mover_))
                found.push_back(Owner(f));
            return true;
        }
        std::vector<Collider2D*> found;

      private:
        b2Fixture& mover_;
    } sensors(*own);
    world_->QueryAABB(&sensors, box);
    std::vector<Collider2D*> now = std::move(sensors.found);
    SortBySerial(now);
    entered_.clear();
    // With touching_ {A, B} and now {B, C}, only C is entered. A leaves touching_ below, so coming
    // back to it later counts as a new entry.
    for (Collider2D* c : now)
        if (std::find(touching_.begin(), touching_.end(), c) == touching_.end()) entered_.push_back(c);
    touching_ = std::move(now);
    return true;
}

// Reads the copy as it stands, without a sync, so it shows the moment of CopyLiveWorld plus the
// mover's current place.
std::vector<Collider2D*> PhysicsSandbox2D::OverlapCircleAll(Vec2 centre, float radius) const {
    if (!IsFinite(centre) || !(radius >= 0.0f) || !std::isfinite(radius)) return {};
    b2CircleShape circle;
    circle.m_p = ToB2(centre);
    circle.m_radius = radius;
    CircleFinder query(circle);
    b2AABB box;
    box.lowerBound = ToB2(centre - Vec2{radius, radius});
    box.upperBound = ToB2(centre + Vec2{radius, radius});
    world_->QueryAABB(&query, box);
    SortBySerial(query.found);
    return std::move(query.found);
}

std::vector<Collider2D*> PhysicsSandbox2D::OverlapPointAll(Vec2 point) const {
    if (!IsFinite(point)) return {};
    PointFinder query(ToB2(point));
    b2AABB box;
    box.lowerBound = ToB2(point);
    box.upperBound = ToB2(point);
    world_->QueryAABB(&query, box);
    SortBySerial(query.found);
    return std::move(query.found);
}

}  // namespace platform
