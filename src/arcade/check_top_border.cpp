/*
 * Probes the physics with a circle at the bubble's world position, using the radius of a
 * remembered collider.
 */
#include "arcade/check_top_border.h"

#include "platform/physics2d.h"

namespace arcade {

bool CheckTopBorder::Check(const Bubble* bubble) {
    if (!bubble) return false;
    const platform::CircleCollider2D* collider = Collider(*bubble);
    // Without a collider the probe shrinks to a point.
    return Check(bubble->gameObject().position(), collider ? collider->radius : 0.0f);
}

bool CheckTopBorder::Check(platform::Vec2 pos, float r) {
    platform::QueryFilter2D filter;
    filter.tag = "TopOrder";
    return platform::Physics2D::OverlapCircle(pos, r, filter) != nullptr;
}

platform::CircleCollider2D* CheckTopBorder::Collider(const Bubble& bubble) {
    // Looked up again only once the remembered collider is gone.
    if (!_collider.alive()) _collider = bubble._collider2D;
    return _collider.get();
}

}  // namespace arcade
