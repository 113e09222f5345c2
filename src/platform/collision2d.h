#pragma once
// What a contact callback is told, and the interface a component implements to hear contacts on its object.
#include "platform/math.h"

namespace platform {

class Collider2D;
class GameObject;
class Rigidbody2D;

// One contact between two solid colliders, seen from one side of it.
struct Collision2D {
    // The other side's collider; `otherCollider` is this side's own (the engine's naming, kept as is).
    Collider2D* collider = nullptr;
    Collider2D* otherCollider = nullptr;
    // Where the two touch, in world units (the mean of the contact points); zero in exit callbacks.
    Vec2 point{};
    // Unit vector pointing from the other collider towards this one; zero in exit callbacks.
    Vec2 normal{};
    // Other side's velocity minus this side's at the contact point, as it was when the contact began (m/s).
    Vec2 relativeVelocity{};
    int contactCount = 0;

    GameObject* gameObject() const;
    Rigidbody2D* rigidbody() const;
};

// Implemented by components next to a collider. Called after the physics step that changed the contact
// (never inside it), so a callback may destroy objects, move them or change bodies.
class ICollisionListener2D {
  public:
    virtual ~ICollisionListener2D() = default;
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
};

}  // namespace platform
