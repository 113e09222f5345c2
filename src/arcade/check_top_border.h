#pragma once
// Whether a flying bubble touches the top border (a collider tagged "TopOrder").
#include "arcade/bubble.h"
#include "platform/collider2d.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace arcade {

class CheckTopBorder {
  public:
    bool Check(const Bubble* bubble);
    // Any collider tagged "TopOrder" overlapping the circle (world units).
    static bool Check(platform::Vec2 pos, float r);
    // The collider whose radius the probe uses: the first one looked up, for as long as it exists.
    platform::CircleCollider2D* Collider(const Bubble& bubble);

  private:
    platform::Ref<platform::CircleCollider2D> _collider;
};

}  // namespace arcade
