#pragma once
// The shape of a scene object in the 2D physics world. A collider belongs to the Rigidbody2D on its object or
// its nearest ancestor; without one it gets a static body of its own that follows the object. Disabling
// the component (or deactivating the object) takes its shape out of the world until it is enabled again.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ref.h"

class b2Body;
class b2Fixture;

namespace platform {

class Rigidbody2D;

// A collider's shape in world units, derived from its settings and its object's transform.
struct ColliderShape2D {
    enum class Kind { Circle, Box };
    Kind kind = Kind::Circle;
    Vec2 centre{};
    float radius = 0.0f;    // circles
    Vec2 halfExtents{};     // boxes
    float angleDeg = 0.0f;  // boxes
};

class Collider2D : public Component {
  public:
    ~Collider2D() override;

    // Local offset of the shape's centre from the object's origin, scaled and rotated with the object.
    Vec2 offset{};
    // Surface settings; density (kg/m^2) only matters for a body whose mass is left to its colliders.
    float friction = 0.4f;
    float bounciness = 0.0f;
    float density = 1.0f;

    // A trigger (sensor) reports overlaps and never pushes anything.
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool value) { isTrigger_ = value; }

    // The object's tag, as game code tests it ("TopOrder", "Bubble").
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    // The body this collider moves with, or nullptr for a collider with a static body of its own.
    Rigidbody2D* attachedRigidbody() const;
    // True when the world point lies inside the shape (as last placed in the world).
    bool OverlapPoint(Vec2 point) const;
    // Creation serial: the order in which point and circle queries return colliders.
    std::uint64_t serial() const { return serial_; }

    virtual ColliderShape2D WorldShape() const = 0;

    void Awake() override;
    void OnDestroy() override;

  protected:
    Collider2D();
    // Size settings, compared before each step so a changed radius or size rebuilds the shape.
    virtual Vec2 SizeSetting() const = 0;

  private:
    friend class PhysicsWorld;
    friend class PhysicsSandbox2D;
    struct Applied {
        Vec2 offset{};
        Vec2 size{};
        bool isTrigger = false;
        float friction = 0.0f;
        float bounciness = 0.0f;
        float density = 0.0f;
        ColliderShape2D local{};  // in the body's frame
    };

    std::uint64_t serial_ = 0;
    bool isTrigger_ = false;
    bool registered_ = false;
    b2Fixture* fixture_ = nullptr;
    b2Body* ownBody_ = nullptr;
    Ref<Rigidbody2D> attached_;
    Applied applied_{};
    std::uint64_t resolvedVersion_ = 0;
    std::uint64_t resolvedStructure_ = 0;
    std::uint64_t shapeVersion_ = 0;
    std::uint64_t ownBodyVersion_ = 0;
};

// A circle; its radius scales with the largest component of the object's scale.
class CircleCollider2D : public Collider2D {
  public:
    CircleCollider2D() = default;
    explicit CircleCollider2D(float radiusWorld, Vec2 offsetLocal = {}) : radius(radiusWorld) {
        offset = offsetLocal;
    }

    float radius = 0.5f;

    ColliderShape2D WorldShape() const override;

  protected:
    Vec2 SizeSetting() const override { return {radius, radius}; }
};

// A rectangle (walls, borders); its size scales with the object and it turns with it.
class BoxCollider2D : public Collider2D {
  public:
    BoxCollider2D() = default;
    explicit BoxCollider2D(Vec2 sizeLocal, Vec2 offsetLocal = {}) : size(sizeLocal) { offset = offsetLocal; }

    Vec2 size{1.0f, 1.0f};

    ColliderShape2D WorldShape() const override;

  protected:
    Vec2 SizeSetting() const override { return size; }
};

}  // namespace platform
