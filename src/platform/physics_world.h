#pragma once
// The one Box2D world behind Rigidbody2D, Collider2D and Physics2D, hooked into the frame as a WorldSystem.
// It registers itself with World::Get() on first use and lives for the rest of the process. Bodies are
// created, changed and destroyed only outside Box2D's step: before a step or a query (Sync), and when
// objects are removed at the end of the frame.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/contact_dispatcher2d.h"
#include "platform/math.h"
#include "platform/world.h"

class b2World;

namespace platform {

class Collider2D;
class Rigidbody2D;

class PhysicsWorld : public WorldSystem {
  public:
    static constexpr Vec2 kDefaultGravity{0.0f, -9.81f};

    static PhysicsWorld& Get();
    // nullptr until the first Get (so teardown paths never create the world).
    static PhysicsWorld* Existing();

    b2World& world() { return *world_; }
    // Brings every body and shape up to date with its component and object (cheap when nothing changed).
    void Sync();
    // One step of dtSec seconds, then poses written back and callbacks dispatched; false for a bad length.
    bool Step(float dtSec);
    void SetGravity(Vec2 gravity);
    Vec2 gravity() const;
    int bodyCount() const;

    // Registered colliders, ascending creation serial.
    const std::vector<Collider2D*>& colliders() const { return colliders_; }
    // In the world right now: registered, placed, enabled, active, not destroyed, body simulated.
    static bool IsLive(const Collider2D& collider);

    void Register(Collider2D& collider);
    // notify: partners still touching it hear the exits (removal); false on teardown.
    void Unregister(Collider2D& collider, bool notify);
    void Register(Rigidbody2D& body);
    void Unregister(Rigidbody2D& body);
    // Brings one body up to date (its settings, its object's pose and mass) for Rigidbody2D's own calls.
    void Refresh(Rigidbody2D& body);

    void FixedStep(float dt) override;
    void OnObjectRemoved(GameObject& object) override;
    void OnWorldReset() override;

  private:
    PhysicsWorld();
    void CreateWorld(Vec2 gravity);
    void SyncBody(Rigidbody2D& body);
    void SyncCollider(Collider2D& collider);
    void ApplyMassAndPending(Rigidbody2D& body);
    void WriteBack();
    void DropFixture(Collider2D& collider);
    void DropOwnBody(Collider2D& collider);
    void MarkMassDirty(b2Body* body);
    static Rigidbody2D* FindRigidbody(GameObject& object);

    std::unique_ptr<b2World> world_;
    ContactDispatcher2D dispatcher_;
    std::vector<Collider2D*> colliders_;
    std::vector<Rigidbody2D*> bodies_;
    // Bumped when a Rigidbody2D comes or goes, so colliders look for their body again.
    std::uint64_t structureVersion_ = 1;
    bool stepping_ = false;
};

}  // namespace platform
