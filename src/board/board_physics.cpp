// The board's point queries on the physics world.
#include "board/bubble_behaviour.h"
#include "board/matrix_controller.h"
#include "board/matrix_static.h"
#include "platform/collider2d.h"
#include "platform/physics2d.h"

namespace bubbles {
namespace {
// Colliders on objects without a BubbleBehaviour are skipped, so the first bubble in
// OverlapPointAll order wins; an empty reference means none lies there.
BubbleRef FirstBubbleAt(platform::Vec2 point) {
    for (platform::Collider2D* c : platform::Physics2D::OverlapPointAll(point))
        if (auto* b = c->gameObject().GetComponent<BubbleBehaviour>()) return BubbleRef(b);
    return {};
}
}  // namespace

BubbleRef MatrixStatic::GetBubbleInWorldPosition(platform::Vec2 point) { return FirstBubbleAt(point); }

BubbleRef MatrixController::RaycasterMatrix(float startX, float startY) const {
    return FirstBubbleAt({startX, startY});
}

// The object name must match "EndGame" exactly, so renaming the scene object makes this return
// false.
bool MatrixController::RayCastEndGame(float startX, float startY) const {
    for (platform::Collider2D* c : platform::Physics2D::OverlapPointAll({startX, startY}))
        if (c->gameObject().name() == "EndGame") return true;
    return false;
}

void BubbleBehaviour::SetIsMoving(bool value) {
    isMoving = value;
    // The trigger flag is the inverse of value; a bubble without a circle collider still changes
    // its state.
    if (auto* collider = GetComponent<platform::CircleCollider2D>()) collider->SetTrigger(!value);
    // Called last, so the hook already sees the new flag and collider state.
    if (flightSwitch) flightSwitch(*this, value);
}

}  // namespace bubbles
