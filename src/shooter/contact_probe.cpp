#include "shooter/contact_probe.h"

#include <algorithm>
#include <cmath>

#include "board/bubble_behaviour.h"
#include "board/matrix_controller.h"
#include "platform/collider2d.h"

namespace bubbles {

ProbeResult WalkProbe(const std::vector<platform::Collider2D*>& found, const platform::Collider2D* own) {
    for (const platform::Collider2D* c : found) {
        if (c == own || c->gameObject().layer == MatrixController::kEndMarkerLayer) continue;
        if (!c->gameObject().GetComponent<BubbleBehaviour>()) return ProbeResult::Blocked;
        return ProbeResult::Bubble;
    }
    return ProbeResult::Nothing;
}

std::vector<platform::Vec2> SweepPoints(platform::Vec2 from, platform::Vec2 to, float spacing) {
    const float length = platform::Vec2::Distance(from, to);
    const int n = std::max(1, static_cast<int>(std::ceil(length / std::max(spacing, 1e-4f))));
    std::vector<platform::Vec2> out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 1; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        out.push_back(from + (to - from) * t);
    }
    out.push_back(to);
    return out;
}

std::optional<platform::Vec2> SweepForBubble(platform::Vec2 from, platform::Vec2 to, float radius,
                                             float spacing, const platform::Collider2D* own,
                                             const CircleQuery& query) {
    for (const platform::Vec2 p : SweepPoints(from, to, spacing))
        if (WalkProbe(query(p, radius), own) == ProbeResult::Bubble) return p;
    return std::nullopt;
}

// Half the reach: a bubble surface is met within half the probe's extra reach of where it first lies
// within that reach, so the rest point is never deeper than the reach itself.
float SweepSpacing(float offsetRadius) { return std::max(0.005f, offsetRadius * 0.5f); }

}  // namespace bubbles
