/*
 * Draws the predicted path of a shot while the player aims. A press or drag starts the preview if
 * a bubble is waiting, each drag recomputes the line in Visualize, and release or Deactivate ends
 * it. Visualize pushes a reusable body from the launcher, steps the physics by hand, and asks the
 * launcher's ProbeAttach where to cut the path. Init must come before Activate, which does nothing
 * without an input object.
 */
#include "arcade/visualize_trajectory_controller.h"

#include <algorithm>

#include "arcade/moved_bubble_controller.h"
#include "arcade/normalized_input_system.h"
#include "platform/collider2d.h"
#include "platform/physics2d.h"
#include "platform/rigidbody2d.h"
#include "platform/world.h"

namespace arcade {

using namespace platform;

void VisualizeTrajectoryController::Init(NormalizedInputSystem* normalizedInputSystem,
                                         MovedBubbleController* movedBubbleController, Vec2 startPos) {
    _normalizedInputSystem = normalizedInputSystem;
    _movedBubbleController = movedBubbleController;
    _startPos = startPos;
    if (_lineRenderer.alive()) _lineRenderer->SetEnabled(false);
}

void VisualizeTrajectoryController::Activate() {
    // active_ keeps a repeated call from adding the handlers twice.
    if (!_normalizedInputSystem || active_) return;
    _normalizedInputSystem->TapUp.Add(this, &VisualizeTrajectoryController::TapUp);
    _normalizedInputSystem->Tap.Add(this, &VisualizeTrajectoryController::Tap);
    _normalizedInputSystem->TapDown.Add(this, &VisualizeTrajectoryController::TapDown);
    active_ = true;
}

void VisualizeTrajectoryController::Deactivate() {
    // Runs before the early return: once the handlers are gone no TapUp would hide the line or
    // switch the waiting bubble's collider back on.
    EndTrajectory();
    if (!_normalizedInputSystem || !active_) return;
    _normalizedInputSystem->TapUp.Remove(this, &VisualizeTrajectoryController::TapUp);
    _normalizedInputSystem->Tap.Remove(this, &VisualizeTrajectoryController::Tap);
    _normalizedInputSystem->TapDown.Remove(this, &VisualizeTrajectoryController::TapDown);
    active_ = false;
}

void VisualizeTrajectoryController::OnDestroy() {
    // The input object may already be gone with its owner; only forget it.
    active_ = false;
    _normalizedInputSystem = nullptr;
    _movedBubbleController = nullptr;
}

bool VisualizeTrajectoryController::Visualisebool() const {
    return _movedBubbleController && !_movedBubbleController->IsMoving() &&
           _movedBubbleController->CurrentBubble() != nullptr;
}

void VisualizeTrajectoryController::TapDown(Vector3) { StartTrajectory(); }

void VisualizeTrajectoryController::Tap(Vector3 tap) {
    // Repeated on each drag because the press may have come while a shot was still flying; the
    // preview then appears as soon as a new bubble waits. Once visible, the call returns at once.
    StartTrajectory();
    Visualize({tap.x, tap.y});
}

void VisualizeTrajectoryController::TapUp(Vector3) { EndTrajectory(); }

void VisualizeTrajectoryController::StartTrajectory() {
    if (!Visualisebool() || _visible) return;
    Bubble* current = _movedBubbleController->CurrentBubble();
    // The simulated body starts at the launcher, where the bubble waits, and would collide with
    // it. EndTrajectory switches the collider back on.
    if (current->_collider2D.alive()) current->_collider2D->SetEnabled(false);
    _visible = true;
    if (_lineRenderer.alive()) _lineRenderer->SetEnabled(true);
}

void VisualizeTrajectoryController::EndTrajectory() {
    if (!_visible) return;
    _visible = false;
    Bubble* current = _movedBubbleController ? _movedBubbleController->CurrentBubble() : nullptr;
    if (current && current->_collider2D.alive()) current->_collider2D->SetEnabled(true);
    if (_lineRenderer.alive()) _lineRenderer->SetEnabled(false);
}

GameObject& VisualizeTrajectoryController::Inst() {
    // One body serves all previews: it is created on first use, then moved back to the launcher
    // and reactivated.
    if (GameObject* kept = _bubbleSimulatedInst.get()) {
        kept->SetPosition(_startPos);
        kept->SetActive(true);
        return *kept;
    }
    GameObject& made = World::Get().Instantiate(_bubbleSimulated, _startPos);
    _bubbleSimulatedInst = &made;
    return made;
}

void VisualizeTrajectoryController::Visualize(Vec2 towards) {
    if (!_visible || !_bubbleSimulated) return;
    GameObject& body = Inst();
    auto* rb = body.GetComponent<Rigidbody2D>();
    if (rb) {
        // Each preview starts from rest, as the shot does; a velocity kept from the last preview would
        // bend and stretch the line away from the real path.
        rb->SetVelocity({0.0f, 0.0f});
        // Must match the launcher's kShotForce (both are 200 by default) and its start point, or
        // the line departs from the real flight.
        rb->AddForce((towards - _startPos).Normalized() * _speedBubbleTrajectory);
    }
    const bool automatic = Physics2D::autoSimulation;
    // Stepping is manual inside this call; the previous setting is put back after the loop.
    Physics2D::autoSimulation = false;
    std::vector<Vec2> points;
    points.reserve(static_cast<size_t>(_countPoints));
    points.push_back(_startPos);
    // Point 0 is the launcher, so 75 points take 74 steps; at 0.02 each the line looks 1.48
    // seconds ahead.
    for (int i = 1; i < _countPoints; ++i) {
        Physics2D::Simulate(_deltaTime);
        points.push_back(rb ? rb->position() : body.position());
    }
    Physics2D::autoSimulation = automatic;
    // The path is cut where the shot would attach (its remaining points sit there), so the line ends at
    // the bubble it would hit rather than running on through the field.
    const auto* collider = body.GetComponent<CircleCollider2D>();
    const float radius = collider ? collider->radius : 0.0f;
    Point cell;
    for (size_t i = 1; i < points.size(); ++i) {
        // Only the yes or no matters here; the cell is not used.
        if (!_movedBubbleController->ProbeAttach(points[i], radius, cell)) continue;
        // The number of points stays the same: a hit at index 30 of 75 sets points 31 to 74 to
        // point 30.
        std::fill(points.begin() + static_cast<std::ptrdiff_t>(i) + 1, points.end(), points[i]);
        break;
    }
    if (_lineRenderer.alive()) _lineRenderer->SetPositions(std::move(points));
    // Inactive between previews, so the body takes no part in the real game's physics.
    body.SetActive(false);
}

}  // namespace arcade
