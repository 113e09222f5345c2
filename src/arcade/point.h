#pragma once
// A cell of the arcade field: X the column (0 at the left), Y the row (0 at the top, growing downwards).
#include <cstdint>

namespace arcade {

struct Point {
    std::int32_t X = 0;
    std::int32_t Y = 0;

    constexpr Point operator+(Point o) const { return {X + o.X, Y + o.Y}; }
    constexpr Point operator-(Point o) const { return {X - o.X, Y - o.Y}; }
    constexpr bool operator==(const Point&) const = default;
};

}  // namespace arcade
