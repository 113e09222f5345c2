#pragma once
// An axis-aligned rectangle in screen pixels: origin top-left, y down.
#include "platform/math.h"

namespace platform {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}

    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vec2 position() const { return {x, y}; }
    constexpr Vec2 size() const { return {width, height}; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges on the left and top are inside, those on the right and bottom are not.
    constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
    }
    constexpr bool Overlaps(const Rect& o) const {
        return x < o.xMax() && o.x < xMax() && y < o.yMax() && o.y < yMax();
    }
    // The overlap of both, empty (zero size) when they do not meet.
    constexpr Rect Intersect(const Rect& o) const {
        const float nx = x > o.x ? x : o.x;
        const float ny = y > o.y ? y : o.y;
        const float mx = xMax() < o.xMax() ? xMax() : o.xMax();
        const float my = yMax() < o.yMax() ? yMax() : o.yMax();
        return {nx, ny, mx > nx ? mx - nx : 0.0f, my > ny ? my - ny : 0.0f};
    }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace platform
