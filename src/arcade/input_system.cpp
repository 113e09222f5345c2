/*
 * Turns the mouse and the first finger into TapDown, Tap and TapUp, polled once per Update. The
 * press decides whether a gesture belongs to the interface; drag and release only read that flag,
 * so an aim that later slides over a button still counts.
 */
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
    // Read even when no finger is down, so each use below tests touching first.
    const platform::Touch touch = Input::GetTouch(0);
    const platform::Vec2 mouse = Input::mousePosition();

    if (Input::GetMouseButtonDown(0)) {
        mouseOnUi_ = platform::UIEventSystem::IsPointerOverUI(mouse);
        if (!mouseOnUi_) Raise(TapDown, mouse);
    }
    if (touching && touch.phase == TouchPhase::Began) {
        touchOnUi_ = platform::UIEventSystem::IsPointerOverUI(touch.position);
        if (!touchOnUi_) Raise(TapDown, touch.position);
    }
    // A held button raises Tap on each poll, moved or not; a finger only while its phase is Moved.
    if (Input::GetMouseButton(0) && !mouseOnUi_) Raise(Tap, mouse);
    if (touching && touch.phase == TouchPhase::Moved && !touchOnUi_) Raise(Tap, touch.position);
    if (Input::GetMouseButtonUp(0) && !mouseOnUi_) Raise(TapUp, mouse);
    if (touching && touch.phase == TouchPhase::Ended && !touchOnUi_) Raise(TapUp, touch.position);
}

}  // namespace arcade
