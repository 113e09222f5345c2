/*
 * Predicts where a throw ends by flying the bubble in a sandbox copy of the live world. Each turn
 * of the loop sweeps the contact probe over the last stretch of path and then steps the physics,
 * until a bubble or the ceiling is met or the step limit runs out. The rest point is then turned
 * into a cell with the live board's geometry and the sandbox's colliders.
 */
#include "shooter/throw_simulation.h"

#include "board/board_snap.h"
#include "board/bubble_behaviour.h"
#include "board/bubble_sides_layer_coordinat.h"
#include "board/matrix_controller.h"
#include "platform/collider2d.h"
#include "platform/physics_sandbox2d.h"
#include "platform/rigidbody2d.h"
#include "shooter/contact_probe.h"
#include "shooter/top_border_trigger.h"

namespace bubbles {

using platform::Vec2;
using platform::Vec2Int;

namespace {

// What the board's refresh would read at each cell centre with the bubble resting where the copy has it.
SnapCellLookup LookupIn(const platform::PhysicsSandbox2D& world, const BoardGeometry& g,
                        const platform::Collider2D* own) {
    // Holds the sandbox by reference, so the lookup must not outlive it. Colliders that are
    // neither the bubble's own nor a bubble's, such as a wall, are passed over.
    return [&world, g, own](Vec2Int c) {
        for (platform::Collider2D* hit : world.OverlapPointAll(g.CellCentre(c))) {
            if (hit == own) return SnapCell::Self;
            if (hit->gameObject().GetComponent<BubbleBehaviour>()) return SnapCell::Other;
        }
        return SnapCell::Empty;
    };
}

}  // namespace

ThrowPrediction SimulateThrow(const BubbleBehaviour& bubble, Vec2 force, const ThrowSimulationSettings& s) {
    ThrowPrediction out;
    auto* body = bubble.GetComponent<platform::Rigidbody2D>();
    auto* collider = bubble.GetComponent<platform::CircleCollider2D>();
    if (!body || !collider) return out;

    platform::PhysicsSandbox2D world;
    world.CopyLiveWorld(collider);
    world.SetMover(*body, *collider);
    world.AddForce(force);

    const float probeRadius = collider->WorldShape().radius + s.offsetRadius;
    const float spacing = SweepSpacing(s.offsetRadius);
    const CircleQuery query = [&world](Vec2 c, float r) { return world.OverlapCircleAll(c, r); };
    Vec2 last = world.moverPosition();
    Vec2 now = last;
    out.path.push_back(now);
    // The same order as one fixed step of the game: the probe (over the path since the last step), then
    // the physics step, then the trigger enters it produced.
    for (int k = 1; k <= s.maxSteps && !out.landed; ++k) {
        // On the first turn last equals now, so this tests the launcher position itself before any
        // movement.
        if (const auto hit = SweepForBubble(last, now, probeRadius, spacing, collider, query)) {
            out.landed = true;
            out.rest = *hit;
            break;
        }
        last = now;
        world.Step(s.stepSec);
        now = world.moverPosition();
        out.path.push_back(now);
        out.steps = k;
        for (platform::Collider2D* c : world.triggersEntered()) {
            if (!c->gameObject().GetComponent<TopBorderTrigger>()) continue;
            out.landed = true;
            out.viaTop = true;
            out.rest = now;
            break;
        }
    }
    if (!out.landed) return out;
    // A probe hit can lie short of the last step's position; adding it makes the path end at the
    // rest point.
    if (out.path.back() != out.rest) out.path.push_back(out.rest);

    const auto& board = MatrixController::Instance;
    if (!board.alive()) return out;
    const BoardGeometry g = board->Geometry();
    // The mover goes back to the rest point first, so that the lookup finds the bubble where it
    // will stop.
    world.SetMoverPosition(out.rest);
    const SnapCellLookup lookup = LookupIn(world, g, collider);
    if (out.viaTop) {
        const auto& slots = BubbleSidesLayerCoordinat::instance;
        const Vec2Int slot{slots.alive() ? slots->GetTopLayerIndex(out.rest) : 0, 0};
        // A free ceiling slot, or one covered by the bubble itself, is taken directly. A slot held
        // by another bubble falls through to the ordinary snap choice, as in
        // TopBorderTrigger::BubbleEnter.
        if (lookup(slot) != SnapCell::Other) {
            out.cell = slot;
            return out;
        }
    }
    const SnapChoice choice = ChooseSnapCell(g, lookup, out.rest);
    out.cell = g.Inside(choice.choice) ? choice.choice : Vec2Int{-1, -1};
    return out;
}

}  // namespace bubbles
