#pragma once
// The contact probe's walk over what a circle query found, and the sample points that make it a swept
// probe. The flying bubble and the aim preview share both, so they meet bubbles at the same point.
#include <functional>
#include <optional>
#include <vector>

#include "platform/math.h"

namespace platform {
class Collider2D;
}

namespace bubbles {

enum class ProbeResult {
    Nothing,  // no collider met
    Blocked,  // a collider without a bubble (a wall, a border) came first: nothing happens this time
    Bubble,   // a bubble's collider came first
};

// The walk over found (in query order): skip own and the board's end marker; stop at the first collider
// without a bubble; a bubble collider before that is a contact.
ProbeResult WalkProbe(const std::vector<platform::Collider2D*>& found, const platform::Collider2D* own);
// Points from just past `from` to `to`, at most `spacing` apart, `to` last; just `to` when they meet.
std::vector<platform::Vec2> SweepPoints(platform::Vec2 from, platform::Vec2 to, float spacing);
using CircleQuery = std::function<std::vector<platform::Collider2D*>(platform::Vec2 centre, float radius)>;
// The swept probe over one physics step's path: the first sample point whose walk meets a bubble.
std::optional<platform::Vec2> SweepForBubble(platform::Vec2 from, platform::Vec2 to, float radius,
                                             float spacing, const platform::Collider2D* own,
                                             const CircleQuery& query);
// Sample spacing of the swept probe for a reach of offsetRadius (world units).
float SweepSpacing(float offsetRadius);

}  // namespace bubbles
