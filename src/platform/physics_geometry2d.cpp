#include "platform/physics_geometry2d.h"

#include <box2d/b2_body.h>
#include <box2d/b2_polygon_shape.h>

namespace platform {
namespace {

// Box2D pads polygons with a skin so stacked boxes rest without jitter; overlap answers want the real box.
const b2Shape& WithoutSkin(const b2Shape& shape, b2PolygonShape& scratch) {
    if (shape.GetType() != b2Shape::e_polygon) return shape;
    scratch = static_cast<const b2PolygonShape&>(shape);
    scratch.m_radius = 0.0f;
    return scratch;
}

}  // namespace

bool ShapeOverlapsFixture(const b2Shape& shape, const b2Transform& xf, const b2Fixture& fixture) {
    b2PolygonShape scratchA;
    b2PolygonShape scratchB;
    const b2Shape& a = WithoutSkin(shape, scratchA);
    const b2Shape& b = WithoutSkin(*fixture.GetShape(), scratchB);
    return b2TestOverlap(&a, 0, &b, 0, xf, fixture.GetBody()->GetTransform());
}

}  // namespace platform
