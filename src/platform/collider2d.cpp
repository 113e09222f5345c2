/*
 * Connects colliders to the physics world: Awake registers one, destruction takes it out again,
 * and WorldShape derives its shape in world units from the local settings and the object's
 * transform. Queries about the body or a point rely on the state the physics world keeps in the
 * collider.
 */
#include "platform/collider2d.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include <algorithm>
#include <cmath>

#include "platform/collision2d.h"
#include "platform/physics_geometry2d.h"
#include "platform/physics_world.h"
#include "platform/rigidbody2d.h"
#include "platform/serial.h"

namespace platform {

Collider2D::Collider2D() : serial_(NextSerial()) {}

Collider2D::~Collider2D() {
    if (!registered_) return;
    // Teardown asks for the existing world and accepts null, while Awake uses Get().
    if (auto* physics = PhysicsWorld::Existing()) physics->Unregister(*this, false);
}

void Collider2D::Awake() { PhysicsWorld::Get().Register(*this); }

void Collider2D::OnDestroy() {
    if (auto* physics = PhysicsWorld::Existing()) physics->Unregister(*this, true);
}

const std::string& Collider2D::tag() const { return gameObject().tag(); }

bool Collider2D::CompareTag(std::string_view tag) const { return gameObject().tag() == tag; }

Rigidbody2D* Collider2D::attachedRigidbody() const { return attached_.get(); }

bool Collider2D::OverlapPoint(Vec2 point) const {
    // Checked first because fixture_ is dereferenced below and starts out null.
    if (!PhysicsWorld::IsLive(*this) || !IsFinite(point)) return false;
    return fixture_->TestPoint(ToB2(point));
}

ColliderShape2D CircleCollider2D::WorldShape() const {
    const GameObject& o = gameObject();
    const Vec2 s = o.lossyScale();
    ColliderShape2D shape;
    shape.kind = ColliderShape2D::Kind::Circle;
    shape.centre = o.TransformPoint(offset);
    // A circle stays a circle under uneven scale: radius 0.5 with scale (2, -3) becomes 1.5.
    // Without fabs, mirroring could give a negative radius.
    shape.radius = radius * std::max(std::fabs(s.x), std::fabs(s.y));
    return shape;
}

ColliderShape2D BoxCollider2D::WorldShape() const {
    const GameObject& o = gameObject();
    const Vec2 s = o.lossyScale();
    ColliderShape2D shape;
    shape.kind = ColliderShape2D::Kind::Box;
    shape.centre = o.TransformPoint(offset);
    // Mirroring must not turn the extents negative: size (2, 1) with scale (-3, 1) gives (3, 0.5).
    shape.halfExtents = {std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f};
    shape.angleDeg = o.rotationDeg();
    return shape;
}

GameObject* Collision2D::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

Rigidbody2D* Collision2D::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

}  // namespace platform
