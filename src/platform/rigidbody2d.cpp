#include "platform/rigidbody2d.h"

#include <box2d/b2_body.h>

#include "platform/physics_geometry2d.h"
#include "platform/physics_world.h"

namespace platform {

Rigidbody2D::~Rigidbody2D() {
    if (!registered_) return;
    if (auto* physics = PhysicsWorld::Existing()) physics->Unregister(*this);
}

void Rigidbody2D::Awake() { PhysicsWorld::Get().Register(*this); }

void Rigidbody2D::OnDestroy() {
    if (auto* physics = PhysicsWorld::Existing()) physics->Unregister(*this);
}

bool Rigidbody2D::Refresh() const {
    if (!registered_) return false;
    // Reading through a stale body would report last step's type or pose; the refresh is only a cache
    // update. A new body is built with its colliders so its first impulse already sees its mass.
    PhysicsWorld& physics = PhysicsWorld::Get();
    if (!body_)
        physics.Sync();
    else
        physics.Refresh(const_cast<Rigidbody2D&>(*this));
    return body_ != nullptr;
}

Vec2 Rigidbody2D::velocity() const {
    if (Refresh()) return FromB2(body_->GetLinearVelocity());
    return hasPendingVelocity_ ? pendingVelocity_ : Vec2{};
}

void Rigidbody2D::SetVelocity(Vec2 value) {
    if (!IsFinite(value)) return;
    if (Refresh()) {
        body_->SetLinearVelocity(ToB2(value));
        return;
    }
    hasPendingVelocity_ = true;
    pendingVelocity_ = value;
}

float Rigidbody2D::angularVelocity() const {
    if (Refresh()) return body_->GetAngularVelocity() / kDegToRad;
    return hasPendingAngularVelocity_ ? pendingAngularVelocityDeg_ : 0.0f;
}

void Rigidbody2D::SetAngularVelocity(float degPerSec) {
    if (!std::isfinite(degPerSec)) return;
    if (Refresh()) {
        body_->SetAngularVelocity(degPerSec * kDegToRad);
        return;
    }
    hasPendingAngularVelocity_ = true;
    pendingAngularVelocityDeg_ = degPerSec;
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (!IsFinite(force)) return;
    if (Refresh()) {
        if (mode == ForceMode2D::Impulse)
            body_->ApplyLinearImpulseToCenter(ToB2(force), true);
        else
            body_->ApplyForceToCenter(ToB2(force), true);
        return;
    }
    // Kept until the body exists and knows its mass.
    if (mode == ForceMode2D::Impulse)
        pendingImpulse_ += force;
    else
        pendingForce_ += force;
}

void Rigidbody2D::SetSimulated(bool value) {
    simulated_ = value;
    Refresh();
}

Vec2 Rigidbody2D::position() const {
    if (Refresh()) return FromB2(body_->GetPosition());
    return gameObject().position();
}

}  // namespace platform
