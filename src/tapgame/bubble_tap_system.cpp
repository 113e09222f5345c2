/*
 * Turns a press into a board tap. Update picks the touch or the mouse, TryTapBubble converts
 * screen to world, and TryTapWorldPoint queries the colliders there and calls the controller.
 */
#include "tapgame/bubble_tap_system.h"

#include "board/bubble_behaviour.h"
#include "platform/camera.h"
#include "platform/collider2d.h"
#include "platform/input.h"
#include "platform/physics2d.h"
#include "tapgame/bubble_tap_game_controller.h"

namespace bubbles {

void BubbleTapSystem::Awake() { platform::Input::Install(); }

void BubbleTapSystem::Update() {
    // The first finger also drives mouse button 0, so a press of either starts a tap exactly once.
    if (platform::Input::touchCount() > 0) {
        const platform::Touch touch = platform::Input::GetTouch(0);
        if (touch.phase == platform::TouchPhase::Began) TryTapBubble(touch.position);
        // Without this return one finger press could also be read as button 0 and tap twice,
        // selecting and popping a group at once.
        return;
    }
    if (platform::Input::GetMouseButtonDown(0)) TryTapBubble(platform::Input::mousePosition());
}

void BubbleTapSystem::TryTapBubble(platform::Vec2 posTap) {
    const platform::Camera* camera = platform::Camera::main();
    const platform::Vec2 world =
        camera ? camera->ScreenToWorldPoint(posTap) : platform::CameraView::Default().ScreenToWorld(posTap);
    TryTapWorldPoint(world);
}

void BubbleTapSystem::TryTapWorldPoint(platform::Vec2 world) {
    if (!BubbleTapGameController::instance.alive()) return;
    // The ray has no direction, so this asks what lies at the point itself.
    const auto hits = platform::Physics2D::RaycastAll(world, {0.0f, 0.0f}, 0.01f);
    if (hits.empty()) {
        BubbleTapGameController::instance->DeselectAll();
        return;
    }
    // Just the first hit counts; if it is not a bubble, nothing happens and the selection stays.
    if (auto* bubble = hits.front().collider->gameObject().GetComponent<BubbleBehaviour>())
        BubbleTapGameController::instance->TapBubble(BubbleRef(bubble));
}

}  // namespace bubbles
