/*
 * Turns a new finger or mouse press into a tap on the board: screen point to world point, then a
 * hit test whose first collider decides what the controller is told. PlayerTurnAI switches the
 * component on and off with the turn.
 */
#include "ai/tap_system_ai.h"

#include "board/bubble_behaviour.h"
#include "board/matrix_static.h"
#include "platform/camera.h"
#include "platform/collider2d.h"
#include "platform/input.h"
#include "platform/physics2d.h"
#include "tapgame/bubble_tap_game_controller.h"

namespace bubbles {

void TapSystemAI::Awake() { platform::Input::Install(); }

void TapSystemAI::Update() {
    // The first finger also drives mouse button 0, so a press of either is one tap.
    if (platform::Input::touchCount() > 0) {
        const platform::Touch touch = platform::Input::GetTouch(0);
        if (touch.phase == platform::TouchPhase::Began) Tap(touch.position);
        // Leaves even when the finger is only moving or lifting, so the mouse check below cannot
        // count the same press again.
        return;
    }
    if (platform::Input::GetMouseButtonDown(0)) Tap(platform::Input::mousePosition());
}

void TapSystemAI::Tap(platform::Vec2 pos) {
    if (!MatrixStatic::Settled()) return;
    const platform::Camera* camera = platform::Camera::main();
    const platform::Vec2 world =
        camera ? camera->ScreenToWorldPoint(pos) : platform::CameraView::Default().ScreenToWorld(pos);
    TryTapBubble(world.x, world.y);
}

void TapSystemAI::TryTapBubble(float posX, float posY) {
    const auto& controller = BubbleTapGameController::instance;
    if (!controller.alive()) return;
    // The direction is zero, so the cast tests the point itself rather than a line across the
    // board.
    const auto hits = platform::Physics2D::RaycastAll({posX, posY}, {0.0f, 0.0f}, 0.01f);
    if (hits.empty()) {
        controller->TapSomeWere();
        return;
    }
    // Only the first hit is looked at. If it is not a bubble nothing happens, and it does not
    // count as a tap on empty space either.
    if (auto* bubble = hits.front().collider->gameObject().GetComponent<BubbleBehaviour>())
        controller->TapBubble(BubbleRef(bubble));
}

}  // namespace bubbles
