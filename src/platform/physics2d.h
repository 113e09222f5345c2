#pragma once
// Queries and stepping of the one 2D physics world (world units are metres, y points up).
//
// Order guarantees:
//  - Point and circle queries return colliders in ascending creation order (Collider2D::serial(): the order
//    in which the collider components were constructed), whatever their position or body.
//  - Ray queries return hits by ascending distance; equal distances (to 1e-5 world units) by creation order.
//    A collider containing the ray's origin is hit at distance 0. A zero direction or a distance <= 1e-6 is
//    a point test at the origin: the colliders containing it, in creation order, at distance 0.
//  - Queries see triggers (unless the filter says otherwise) and never return a disabled collider, one on an
//    inactive or destroyed object, or one whose body is not simulated.
//  - Every query and every step first brings bodies up to date with moved objects, so a query sees where
//    objects are right now, without waiting for a step.
//  - Callbacks run after a step, never inside it, in this order: collision enters, collision exits, trigger
//    enters, trigger exits; within each, by the pair's creation serials (lower first), and for one pair the
//    lower-serial side hears first. Listeners on a destroyed object are skipped.
//  - Triggers fire when either collider is a trigger and not both bodies are static (a collider without a
//    Rigidbody2D counts as static); kinematic-static and kinematic-kinematic pairs fire too. Solid contacts
//    need a dynamic body on one side.
//  - Exits: when a pair stops touching, or one side is disabled, deactivated or unsimulated, the exit comes
//    after the next step; when one side is destroyed, the survivor hears the exit as the object is removed
//    at the end of the frame.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"

namespace platform {

class Collider2D;
class Rigidbody2D;

// Which colliders a query may return. Layers are GameObject::layer (0..31); objects on other layers only
// pass the all-layers mask.
struct QueryFilter2D {
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
    std::uint32_t layerMask = kAllLayers;
    // Empty means any tag.
    std::string tag{};
    bool hitTriggers = true;

    bool Accepts(const Collider2D& collider) const;
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point{};
    // Surface normal at the hit; the reverse ray direction for a hit from inside, zero for a point test.
    Vec2 normal{};
    float distance = 0.0f;
    // distance divided by the ray's length (0 for a point test).
    float fraction = 0.0f;

    Rigidbody2D* rigidbody() const;
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
  public:
    // Rays longer than this are cut to it.
    static constexpr float kMaxRayDistance = 100000.0f;

    // When false the world does not step in the frame loop; Simulate does it.
    static inline bool autoSimulation = true;

    // Steps the world by stepSec seconds (positive, finite): moves every body, writes poses back to objects
    // and dispatches the callbacks. Returns false when nothing was stepped. Box2D moves a body at most 2
    // world units per step, so split long steps for fast bodies.
    static bool Simulate(float stepSec);
    // m/s^2; default (0, -9.81). World::Reset restores the default and automatic stepping.
    static void SetGravity(Vec2 gravity);
    static Vec2 gravity();
    // Brings bodies up to date with moved, enabled or disabled objects now (queries and steps do it too).
    static void SyncTransforms();

    // The first collider containing the point, in creation order; nullptr when none.
    static Collider2D* OverlapPoint(Vec2 point, const QueryFilter2D& filter = {});
    static std::vector<Collider2D*> OverlapPointAll(Vec2 point, const QueryFilter2D& filter = {});
    // Colliders overlapping the circle (touching counts), in creation order.
    static Collider2D* OverlapCircle(Vec2 centre, float radius, const QueryFilter2D& filter = {});
    static std::vector<Collider2D*> OverlapCircleAll(Vec2 centre, float radius,
                                                     const QueryFilter2D& filter = {});
    // The nearest hit along direction (any length, normalised here) within distance world units.
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kMaxRayDistance,
                                const QueryFilter2D& filter = {});
    static std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = kMaxRayDistance,
                                                const QueryFilter2D& filter = {});
};

}  // namespace platform
