/*
 * Carries one bubble from the launcher to a field cell. A release event aims Shot, which pushes
 * the bubble's body, and Update then polls the flight until TouchesField or the top border check
 * yields a cell. Attach hands the bubble to the field, empties the launcher and raises StopMove.
 * AttachNow skips the polling, and ProbeAttach answers the same contact question without changing
 * anything.
 */
#include "arcade/moved_bubble_controller.h"

#include <cmath>

#include "arcade/game_field.h"
#include "arcade/normalized_input_system.h"

namespace arcade {

using platform::Vec2;

void MovedBubbleController::Activate() {
    _inputSystem.TapUp.Add(this, &MovedBubbleController::InputSystemOnTapUp);
    _isActive = true;
    if (Bubble* b = _currentBubble.get(); b && b->_rigidbody2D.alive()) b->_rigidbody2D->SetSimulated(true);
}

// _isMoving is kept, so a shot stopped in mid-flight is polled again after Activate.
void MovedBubbleController::Deactivate() {
    _inputSystem.TapUp.Remove(this, &MovedBubbleController::InputSystemOnTapUp);
    _isActive = false;
    if (Bubble* b = _currentBubble.get(); b && b->_rigidbody2D.alive()) b->_rigidbody2D->SetSimulated(false);
}

void MovedBubbleController::SetNewBubble(Bubble* bubble) {
    if (Bubble* waiting = _currentBubble.get()) waiting->Dispose();
    _currentBubble = bubble;
    if (!bubble) return;
    bubble->gameObject().SetPosition(_startPoint);
    bubble->SetStatic(false);
}

void MovedBubbleController::Shot(Vec2 targetPos) {
    Bubble* b = _currentBubble.get();
    if (!b || _isMoving) return;
    // Set even when shotsFly is off, because AttachNow acts only on a shot in progress.
    _isMoving = true;
    const Vec2 direction = (targetPos - b->gameObject().position()).Normalized();
    if (b->_rigidbody2D.alive() && shotsFly) b->_rigidbody2D->AddForce(direction * kShotForce);
}

void MovedBubbleController::AttachNow(Point cell) {
    if (_isMoving) Attach(cell);
}

void MovedBubbleController::InputSystemOnTapUp(Vector3 tap) { Shot({tap.x, tap.y}); }

void MovedBubbleController::Update() {
    if (!_isActive || !_isMoving || !shotsFly) return;
    Bubble* b = _currentBubble.get();
    if (!b) {
        _isMoving = false;
        return;
    }
    Point cell;
    if (TouchesField(b->gameObject().localPosition(), cell)) Attach(cell);
    // Attach may have emptied or refilled _currentBubble, so it is read again instead of reusing
    // b. The column comes from TouchesField, which fills cell even without contact.
    if (_checkTopBorder.Check(_currentBubble.get())) Attach({cell.X, 0});
}

bool MovedBubbleController::TouchesField(Vec2 cornerLocal, Point& cell) const {
    const Vec2 p = cornerLocal + Vec2{_size / 2.0f, -_size / 2.0f};
    const Vec2 offset = _gameField.StartOffset();
    const float size = _gameField.SizeBubble();
    // Rows grow downwards while y grows upwards, hence -p.y. With a zero offset and size 0.4, a
    // centre at (1.0, -0.5) gives 2.5 and 1.25, so cell (2, 1).
    cell = {static_cast<int>(std::trunc((p.x - offset.x) / size)),
            static_cast<int>(std::trunc((-p.y - offset.y) / size))};
    for (const Point o : _checkNeighborsList) {
        const Point probe = cell + o;
        if (!_gameField.GetBubble(probe)) continue;
        if (Vec2::Distance(p, _gameField.GetCenterPositionFromPoint(probe)) < _distance) return true;
    }
    return false;
}

bool MovedBubbleController::ProbeAttach(Vec2 cornerWorld, float radius, Point& cell) const {
    const Vec2 local = _gameField.gameObject().InverseTransformPoint(cornerWorld);
    if (TouchesField(local, cell)) return true;
    if (!CheckTopBorder::Check(cornerWorld, radius)) return false;
    cell.Y = 0;
    return true;
}

void MovedBubbleController::Attach(Point cell) {
    BubbleRef b = _currentBubble;
    _isMoving = false;
    // Emptied before any event is raised: a handler calling SetNewBubble would otherwise dispose
    // the bubble just placed.
    _currentBubble.reset();
    if (!b.alive()) return;
    _gameField.SetBubble(cell, b.get(), true);
    // A bubble removed by its own placement is also not held, so the first two tests leave only a
    // refused one.
    if (b.alive() && !b->IsDisposed() && !_gameField.Holds(*b)) {
        // The field refused it (the last row: the match is over). It bursts where it is instead of
        // flying on undrawn by the field.
        b->SetStatic(true);
        b->Dispose();
    }
    // Also raised after a refusal; cell is the requested one, though SetBubble may have used a
    // lower row.
    StopMove.Invoke(b.get(), cell);
}

}  // namespace arcade
