#pragma once
// A private 2D physics world for looking ahead: a still copy of the game world's live colliders as they
// are at the moment of the copy, and one moving circle, stepped on its own. Nothing of the game world
// moves, wakes or hears a callback. Queries answer with the game's own colliders, in the same order as
// Physics2D's (creation order), so code written against the game world reads the copy the same way.
//
// The copy and the mover are built from the same Box2D settings as the game world's bodies and stepped
// with the same iterations, so a mover given the same push flies the same path a real body would.
#include <memory>
#include <vector>

#include "platform/math.h"

class b2World;
class b2Body;

namespace platform {

class Collider2D;
class CircleCollider2D;
class Rigidbody2D;

class PhysicsSandbox2D {
  public:
    PhysicsSandbox2D();
    ~PhysicsSandbox2D();
    PhysicsSandbox2D(const PhysicsSandbox2D&) = delete;
    PhysicsSandbox2D& operator=(const PhysicsSandbox2D&) = delete;

    // Copies every collider that is live in the game world now (except the one given), fixed in place.
    // The world's gravity comes along. Replaces an earlier copy; the mover is dropped.
    void CopyLiveWorld(const Collider2D* except = nullptr);
    // The moving circle: a dynamic body with body's settings and collider's shape and surface, at the
    // object's current pose. Queries report it as collider itself (with its creation serial).
    void SetMover(const Rigidbody2D& body, const CircleCollider2D& collider);
    bool HasMover() const { return mover_ != nullptr; }
    // A one-off push over the next step (newtons), as Rigidbody2D::AddForce with ForceMode2D::Force.
    void AddForce(Vec2 force);
    void SetVelocity(Vec2 velocity);
    Vec2 moverPosition() const;
    void SetMoverPosition(Vec2 position);
    // One step of stepSec seconds; false for a bad length or without a mover.
    bool Step(float stepSec);

    // Colliders whose copy (or the mover) overlaps the circle, touching included, in creation order.
    std::vector<Collider2D*> OverlapCircleAll(Vec2 centre, float radius) const;
    // Colliders whose copy (or the mover) contains the point, in creation order.
    std::vector<Collider2D*> OverlapPointAll(Vec2 point) const;
    // Trigger copies the mover began to overlap in the last step, in creation order (what the game world
    // would report as trigger enters after that step).
    const std::vector<Collider2D*>& triggersEntered() const { return entered_; }

    int copiedCount() const { return static_cast<int>(copies_.size()); }

  private:
    struct Copy;
    std::vector<Collider2D*> Collect(const std::vector<Collider2D*>& found) const;

    std::unique_ptr<b2World> world_;
    b2Body* mover_ = nullptr;
    Collider2D* moverCollider_ = nullptr;
    std::vector<Collider2D*> copies_;
    std::vector<Collider2D*> touching_;
    std::vector<Collider2D*> entered_;
};

}  // namespace platform
