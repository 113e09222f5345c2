#pragma once
// Small conversions and exact overlap tests shared by the physics world, its queries and its callbacks.
#include <box2d/b2_collision.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_math.h>
#include <box2d/b2_shape.h>

#include <cmath>
#include <cstdint>

#include "platform/collider2d.h"
#include "platform/game_object.h"
#include "platform/math.h"

namespace platform {

class Collider2D;

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }
inline bool IsFinite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The collider a fixture was made for (every fixture in our world has one).
inline Collider2D* ColliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

// Smaller shapes are clamped to this so Box2D never sees a zero-area shape.
constexpr float kMinExtent = 0.001f;

// Physics iterations of every step, in the game's world and in look-ahead worlds alike.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

inline Vec2 Rotate(Vec2 v, float rad) {
    const float c = std::cos(rad), s = std::sin(rad);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The world shape seen from a body that sits at the frame object's world pose.
inline ColliderShape2D ToBodyFrame(ColliderShape2D shape, const GameObject& frame) {
    const float frameDeg = frame.rotationDeg();
    shape.centre = Rotate(shape.centre - frame.position(), -frameDeg * kDegToRad);
    shape.angleDeg -= frameDeg;
    return shape;
}

// True when the shape at xf overlaps the fixture, touching included. Polygons are tested without Box2D's
// collision skin, so a box is exactly as large as its size says.
bool ShapeOverlapsFixture(const b2Shape& shape, const b2Transform& xf, const b2Fixture& fixture);

}  // namespace platform
