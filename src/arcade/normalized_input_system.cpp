/*
 * While active, listens to the raw pointer events and raises its own events of the same names with
 * world points. Each passes through Forward and CheckTap, which converts from screen to world,
 * then CheckWorldPoint, which lifts points that lie too low.
 */
#include "arcade/normalized_input_system.h"

#include "platform/camera.h"

namespace arcade {

using platform::Vec2;

void NormalizedInputSystem::Activate() {
    _inputSystem.TapUp.Add(this, &NormalizedInputSystem::TapUpInputSystem);
    _inputSystem.Tap.Add(this, &NormalizedInputSystem::TapInputSystem);
    _inputSystem.TapDown.Add(this, &NormalizedInputSystem::TapDownInputSystem);
}

void NormalizedInputSystem::Deactivate() {
    _inputSystem.TapUp.Remove(this, &NormalizedInputSystem::TapUpInputSystem);
    _inputSystem.Tap.Remove(this, &NormalizedInputSystem::TapInputSystem);
    _inputSystem.TapDown.Remove(this, &NormalizedInputSystem::TapDownInputSystem);
}

Vec2 NormalizedInputSystem::CheckTap(Vec2 pos) const {
    const platform::Camera* camera = platform::Camera::main();
    const Vec2 w =
        camera ? camera->ScreenToWorldPoint(pos) : platform::CameraView::Default().ScreenToWorld(pos);
    return CheckWorldPoint(w);
}

Vec2 NormalizedInputSystem::CheckWorldPoint(Vec2 w) const {
    const float d = Vec2::Distance(w, _startPos);
    // At the launcher itself (d = 0) the sine is undefined and the comparison fails: the point is kept
    // at the launcher's height.
    if (d > 0.0f && (w.y - _startPos.y) / d > _minSin) return w;
    // x is kept and only the height rises. With _minSin 0.2 and the launcher at (0, 0), (3, -4)
    // has d = 5 and sine -0.8, so it becomes (3, 1).
    return {w.x, _startPos.y + _minSin * d};
}

void NormalizedInputSystem::Forward(const TapHandler& normalised, Vector3 tap) const {
    // With no listener the camera conversion is skipped.
    if (normalised.Empty()) return;
    const Vec2 p = CheckTap({tap.x, tap.y});
    normalised.Invoke({p.x, p.y, 0.0f});
}

void NormalizedInputSystem::TapUpInputSystem(Vector3 tap) { Forward(TapUp, tap); }
void NormalizedInputSystem::TapInputSystem(Vector3 tap) { Forward(Tap, tap); }
void NormalizedInputSystem::TapDownInputSystem(Vector3 tap) { Forward(TapDown, tap); }

}  // namespace arcade
