#include "arcade/input_system.h"

#include "platform/input.h"
#include "platform/ui/ui_event_system.h"

namespace arcade {

using platform::Input;
using platform::TouchPhase;

namespace {
Vector3 ToTap(platform::Vec2 p) { return {p.x, p.y, 0.0f}; }

void Raise(const TapHandler& handler, platform::Vec2 p) {
    if (!handler.Empty()) handler.Invoke(ToTap(p));
}
}  // namespace

void InputSystem::Update() {
    const bool touching = Input::touchCount() > 0;
    const platform::Touch touch = Input::GetTouch(0);
    const platform::Vec2 mouse = Input::mousePosition();

    if (Input::GetMouseButtonDown(0)) {
        _mouseOnUi = platform::UIEventSystem::IsPointerOverUI(mouse);
        if (!_mouseOnUi) Raise(TapDown, mouse);
    }
    if (touching && touch.phase == TouchPhase::Began) {
        _touchOnUi = platform::UIEventSystem::IsPointerOverUI(touch.position);
        if (!_touchOnUi) Raise(TapDown, touch.position);
    }
    if (Input::GetMouseButton(0) && !_mouseOnUi) Raise(Tap, mouse);
    if (touching && touch.phase == TouchPhase::Moved && !_touchOnUi) Raise(Tap, touch.position);
    if (Input::GetMouseButtonUp(0) && !_mouseOnUi) Raise(TapUp, mouse);
    if (touching && touch.phase == TouchPhase::Ended && !_touchOnUi) Raise(TapUp, touch.position);
}

}  // namespace arcade
