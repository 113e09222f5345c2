#pragma once
// A body in the 2D physics world. Its colliders are the ones on its object and on descendants that have no
// Rigidbody2D of their own. The body follows the object's world transform whenever game code moves it; after
// each step a moving (dynamic or kinematic) body writes its pose back to the object.
#include <cstdint>

#include "platform/game_object.h"
#include "platform/math.h"

class b2Body;

namespace platform {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

enum class ForceMode2D {
    Force,    // newtons, applied over the next step only
    Impulse,  // newton-seconds, changes the velocity at once
};

class Rigidbody2D : public Component {
  public:
    Rigidbody2D() = default;
    explicit Rigidbody2D(RigidbodyType2D type) : bodyType(type) {}
    ~Rigidbody2D() override;

    // Settings read before every step and query; change them at any time.
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    // Multiplies the world gravity for this body (0 floats).
    float gravityScale = 1.0f;
    // kg; values <= 0 leave the mass to the colliders' area times density.
    float mass = 1.0f;
    // Linear and angular damping, 1/s.
    float linearDrag = 0.0f;
    float angularDrag = 0.05f;
    bool freezeRotation = false;

    // m/s. Setting it wakes the body; static bodies ignore it.
    Vec2 velocity() const;
    void SetVelocity(Vec2 value);
    // deg/s, counter-clockwise.
    float angularVelocity() const;
    void SetAngularVelocity(float degPerSec);
    // A one-off push at the centre of mass; a no-op on static and kinematic bodies.
    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);

    // When false the body and its colliders leave the world: no motion, no contacts, no query hits.
    bool simulated() const { return simulated_; }
    void SetSimulated(bool value);

    // Where the body is now (world units); its object's position until it has been placed in the world.
    Vec2 position() const;

    void Awake() override;
    void OnDestroy() override;

  private:
    friend class PhysicsWorld;
    struct Applied {
        RigidbodyType2D type = RigidbodyType2D::Dynamic;
        float gravityScale = 1.0f;
        float mass = 1.0f;
        float linearDrag = 0.0f;
        float angularDrag = 0.0f;
        bool freezeRotation = false;
        bool enabled = true;
    };
    // Brings the body up to date with the settings and the object's transform; false without a body.
    bool Refresh() const;

    b2Body* body_ = nullptr;
    bool registered_ = false;
    bool simulated_ = true;
    bool massDirty_ = true;
    Applied applied_{};
    std::uint64_t syncedVersion_ = 0;
    Vec2 syncedPosition_{};
    float syncedAngleRad_ = 0.0f;
    // Requests made before the body existed, applied once it does.
    bool hasPendingVelocity_ = false;
    Vec2 pendingVelocity_{};
    float pendingAngularVelocityDeg_ = 0.0f;
    bool hasPendingAngularVelocity_ = false;
    Vec2 pendingForce_{};
    Vec2 pendingImpulse_{};
};

}  // namespace platform
