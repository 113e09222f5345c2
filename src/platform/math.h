/*
 * Does component-wise arithmetic on float and integer pairs and keeps colours as four floats. The
 * binary operators return new values, while the compound ones change the left side in place.
 * Normalized, Distance and MoveTowards build on Length, and the two that divide by it test for a
 * tiny length first. Equality is exact, with no tolerance for rounding.
 */
#pragma once
// Small value types shared by the whole game: 2D vectors and colours.
#include <cmath>

namespace platform {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;

    float Length() const { return std::sqrt(x * x + y * y); }
    // Skips the square root, which is enough for comparing against a squared distance.
    constexpr float SqrLength() const { return x * x + y * y; }
    // A vector of length 1e-6 or less gives (0, 0), so the result isn't sure to have unit length.
    // (3, 4) has length 5 and gives (0.6, 0.8).
    Vec2 Normalized() const {
        const float len = Length();
        return len > 1e-6f ? Vec2{x / len, y / len} : Vec2{};
    }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    // t is not clamped: 0 gives a, 0.5 the midpoint, and 1.5 lands beyond b.
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    // Moves a towards b by at most maxDelta, never overshooting.
    static Vec2 MoveTowards(Vec2 a, Vec2 b, float maxDelta) {
        const Vec2 d = b - a;
        const float len = d.Length();
        // Returning b itself makes the move end exactly on the target and keeps a zero length out
        // of the division below. With maxDelta 3 and b at (10, 0), a = (0, 0) gives (3, 0) and a =
        // (8, 0) gives (10, 0).
        if (len <= maxDelta || len < 1e-7f) return b;
        return a + d / len * maxDelta;
    }
};

constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec2Int {
    int x = 0;
    int y = 0;
    constexpr Vec2Int() = default;
    constexpr Vec2Int(int x_, int y_) : x(x_), y(y_) {}
    constexpr Vec2Int operator+(Vec2Int o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2Int operator-(Vec2Int o) const { return {x - o.x, y - o.y}; }
    constexpr bool operator==(const Vec2Int&) const = default;
};

struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // Takes channels on the 0 to 255 scale without clamping, so 51 becomes 0.2 and 510 becomes 2.
    static constexpr Color Rgb(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
};

// NaN fails both comparisons and comes back unchanged.
inline float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

}  // namespace platform
