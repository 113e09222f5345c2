#pragma once
// Makes a resting bubble's picture glide to its new cell instead of jumping there (a descent, a shot
// settling), so the field's moves read as motion. Purely visual: the cell and body move at once.
#include "platform/component_cache.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/rigidbody2d.h"

namespace app {

class CellSlide : public platform::Component {
  public:
    // Picture offset from the bubble's origin at rest.
    platform::Vec2 restLocal{};
    // How quickly the lag closes, 1/s.
    float catchUpPerSec = 14.0f;

    void Start() override;
    void Update() override;

  private:
    platform::Vec2 lastParent_{};
    platform::Vec2 lag_{};
    platform::ComponentCache<platform::Rigidbody2D> parentBody_;
};

}  // namespace app
