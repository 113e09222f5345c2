#include "app/cell_slide.h"

#include <cmath>

#include "platform/rigidbody2d.h"
#include "platform/time.h"

namespace app {

using namespace platform;

void CellSlide::Start() {
    if (GameObject* parent = gameObject().parent()) lastParent_ = parent->position();
}

void CellSlide::Update() {
    GameObject* parent = gameObject().parent();
    if (!parent) return;
    const Vec2 now = parent->position();
    const auto* body = parentBody_.Of(*parent);
    const bool resting = body && body->bodyType == RigidbodyType2D::Static && body->simulated();
    // Only a resting bubble lags; one in flight or falling shows where it is.
    lag_ = resting ? lag_ + (lastParent_ - now) : Vec2{};
    lastParent_ = now;
    lag_ *= std::exp(-catchUpPerSec * Time::deltaTime());
    if (lag_.SqrLength() < 1e-6f) lag_ = {};
    gameObject().SetLocalPosition(restLocal + lag_);
}

}  // namespace app
