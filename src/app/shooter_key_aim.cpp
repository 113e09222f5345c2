#include "app/shooter_key_aim.h"

#include <algorithm>
#include <cmath>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/time.h"
#include "platform/ui/focus_navigator.h"

namespace app {

using namespace platform;

// Claimed so that the arrows turn the aim instead of moving the UI focus.
void ShooterKeyAim::Start() { FocusNavigator::SetArrowsClaimed(true); }

Vec2 ShooterKeyAim::AimScreenPoint() const {
    const Camera* cam = Camera::main();
    const Vec2 from = cam ? cam->WorldToScreenPoint(launcherWorld) : Vec2{};
    // At 90 degrees the point is 320 px straight above the launcher; at 15 it is about 309 px
    // right and 83 px up.
    const float rad = angleDeg * 3.14159265f / 180.0f;
    // Screen y runs down: up the screen is negative y.
    return {from.x + std::cos(rad) * reachPx, from.y - std::sin(rad) * reachPx};
}

void ShooterKeyAim::Update() {
    const bool allowed = !canAim || canAim();
    if (!allowed) {
        if (_pressed) Input::InjectMouseUp(AimScreenPoint());
        _pressed = false;
        return;
    }
    // A focused slider keeps the arrows.
    const bool arrows = !FocusNavigator::arrowsTakenByFocus();
    const bool left = arrows && Input::GetKey(KeyCode::Left);
    const bool right = arrows && Input::GetKey(KeyCode::Right);
    if (left || right) {
        const float step = turnDegPerSec * Time::unscaledDeltaTime();
        angleDeg = std::clamp(angleDeg + (left ? step : -step), minDeg, 180.0f - minDeg);
        // The first turn presses at the aimed point; later turns slide it, as a finger does.
        if (!_pressed)
            Input::InjectMouseDown(AimScreenPoint());
        else
            Input::InjectMouseMove(AimScreenPoint());
        _pressed = true;
    }
    const bool fire = Input::GetKeyDown(KeyCode::Space) || Input::GetKeyDown(KeyCode::Return);
    if (!fire || FocusNavigator::focused()) return;
    if (!_pressed) Input::InjectMouseDown(AimScreenPoint());
    Input::InjectMouseUp(AimScreenPoint());
    _pressed = false;
}

}  // namespace app
