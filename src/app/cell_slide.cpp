#include "app/cell_slide.h"

#include <cmath>

#include "platform/rigidbody2d.h"
#include "platform/time.h"

namespace app {

using namespace platform;

void CellSlide::Start() {
    if (GameObject* parent = gameObject().parent()) _lastParent = parent->position();
}

void CellSlide::Update() {
    GameObject* parent = gameObject().parent();
    if (!parent) return;
    const Vec2 now = parent->position();
    const auto* body = parent->GetComponent<Rigidbody2D>();
    const bool resting = body && body->bodyType == RigidbodyType2D::Static && body->simulated();
    // Only a resting bubble lags; one in flight or falling shows where it is.
    _lag = resting ? _lag + (_lastParent - now) : Vec2{};
    _lastParent = now;
    _lag *= std::exp(-catchUpPerSec * Time::deltaTime());
    if (_lag.SqrLength() < 1e-6f) _lag = {};
    gameObject().SetLocalPosition(restLocal + _lag);
}

}  // namespace app
