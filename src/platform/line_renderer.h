#pragma once
// Draws a thick polyline through its points, with soft edges so it reads as anti-aliased.
#include <vector>

#include "platform/math.h"
#include "platform/renderable.h"

namespace platform {

class LineRenderer : public Renderable {
  public:
    // World points, or points in the object's local space when useWorldSpace is false.
    std::vector<Vec2> points;
    bool useWorldSpace = true;
    // Thickness in world units.
    float width = 0.1f;
    Color color = Color::White();
    // Joins the last point back to the first.
    bool loop = false;

    void SetPositions(std::vector<Vec2> p) { points = std::move(p); }
    int positionCount() const { return static_cast<int>(points.size()); }

    void Draw(const WorldDrawContext& context) override;
    bool Describe(FrameSignature& signature) const override;
    bool Bounds(const CameraView& view, Rect& out, bool& uncut) const override;
};

}  // namespace platform
