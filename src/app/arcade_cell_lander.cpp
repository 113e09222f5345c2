/*
 * Puts a flying shot on a recorded cell, but only if an aim from the launcher could have reached
 * it. A snapshot of the taken cells, the walls and the launcher become a lane and two contact
 * tests, and FindReach searches these for an aim. NewThrow has to see the shot start, because it
 * keeps the snapshot that Land later tries beside the present field. NewThrow, Land and EndMatch
 * share wasMoving_, which tells one throw from the next.
 */
#include "app/arcade_cell_lander.h"

#include <cmath>

#include "arcade/bubble.h"
#include "arcade/game_controller.h"
#include "arcade/game_field.h"
#include "arcade/moved_bubble_controller.h"

namespace app {

ArcadeCells ArcadeCellsNow(const arcade::GameController& controller) {
    ArcadeCells cells;
    // Without a field the snapshot stays 0 by 0, and At then answers false for every cell.
    if (!controller._gameField.alive()) return cells;
    const arcade::GameField& field = *controller._gameField;
    cells.width = field.Width();
    cells.height = field.Height();
    // One entry per cell, columns first: in a field 10 rows high, cell (2, 3) is entry 2 * 10 + 3
    // = 23.
    cells.held.assign(static_cast<size_t>(cells.width * cells.height), 0);
    for (int x = 0; x < cells.width; ++x)
        for (int y = 0; y < cells.height; ++y)
            cells.held[static_cast<size_t>(x * cells.height + y)] = field.GetBubble({x, y}) != nullptr;
    return cells;
}

ArcadeReach ArcadeReachOn(const arcade::GameController& controller, const ArcadeShotGeometry& geo,
                          const ArcadeCells& cells, ReachCell target) {
    // The field and the shot are dereferenced unchecked, so callers must make sure that both
    // exist, as Land and EndMatch do before they search.
    ArcadeReach r;
    const arcade::GameField& field = *controller._gameField;
    const arcade::MovedBubbleController& shot = *controller.MovedBubble();
    const double size = field.SizeBubble();
    const platform::Vec2 root = field.gameObject().position();
    const platform::Vec2 start = controller.StartPoint();
    // The shot's position is its corner; its collider sits half a cell right of and below it.
    const ReachPoint toCentre{size * 0.5, -size * 0.5};
    r.lane.origin = {start.x + toCentre.x, start.y + toCentre.y};
    r.lane.minSin = controller._minSin;
    // The lane is followed by the shot's centre, so each wall moves in by the radius: a face at
    // -1.2 and a radius of 0.18 give -1.02.
    r.lane.left = geo.wallLeft + geo.radius;
    r.lane.right = geo.wallRight - geo.radius;
    // Rows count downwards while world y grows upwards, hence the minus for the row.
    r.targetCentre = {root.x + size * (target.column + 0.5), root.y - size * (target.row + 0.5)};
    const double probe = shot.CentreSize() * 0.5;
    const double distance = shot.ContactDistance();
    // The flight poll's cell: the one under the point it takes for the centre, counted from the field's
    // corner and cut towards zero.
    auto pollPoint = [=](ReachPoint p) {
        // Goes back from the centre to the shot's corner, then half of CentreSize right and down,
        // and makes the result relative to the field's corner.
        return ReachPoint{p.x - toCentre.x + probe - root.x, p.y - toCentre.y - probe - root.y};
    };
    auto pollCell = [=](ReachPoint local) {
        // Cutting towards zero differs from rounding down just outside the field: half a cell left
        // of it is -0.5, which gives column 0 and not -1.
        return ReachCell{static_cast<int>(std::trunc(local.x / size)),
                         static_cast<int>(std::trunc(-local.y / size))};
    };
    const double slack = r.lane.slack;
    ReachContact bubble;
    // The contacts are returned and outlive this call, so the lambdas copy what they need, the
    // cells included, instead of referring to locals.
    bubble.meets = [cells, pollPoint, pollCell, size, distance](ReachPoint p, double s) {
        const ReachPoint local = pollPoint(p);
        const ReachCell cell = pollCell(local);
        // The cell itself and its four side neighbours are tested; a bubble that touches only
        // across a corner does not count.
        static const int kAround[5][2] = {{0, 0}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}};
        for (const auto& o : kAround) {
            const arcade::Point n{cell.column + o[0], cell.row + o[1]};
            if (!cells.At(n.X, n.Y)) continue;
            const double cx = size * (n.X + 0.5);
            const double cy = -size * (n.Y + 0.5);
            if (std::hypot(local.x - cx, local.y - cy) < distance + s) return true;
        }
        return false;
    };
    // The poll looks once a frame, so the shot may be up to one step past the first touch when it
    // is noticed.
    bubble.lateBy = geo.stepLength + 2.0 * slack;
    bubble.restWindow = geo.stepLength + 2.0 * slack;
    bubble.cellFrom = [pollPoint, pollCell](ReachPoint p) -> std::optional<ReachCell> {
        return pollCell(pollPoint(p));
    };
    // The top border is asked with a circle of the collider's radius around the corner.
    ReachContact top;
    top.meets = [toCentre, geo](ReachPoint p, double s) {
        // Subtracting toCentre.y, which is negative, lifts the point back to the corner. With
        // cells of 0.4, a radius of 0.18 and the border at 2.05, the centre meets it at 1.67.
        return p.y - toCentre.y + geo.radius >= geo.topY - s;
    };
    top.lateBy = geo.stepLength + 2.0 * slack;
    top.restWindow = geo.stepLength + 2.0 * slack;
    top.cellFrom = [pollPoint, pollCell](ReachPoint p) -> std::optional<ReachCell> {
        // A shot stopped by the border belongs to row 0, whatever row the poll point lies in.
        return ReachCell{pollCell(pollPoint(p)).column, 0};
    };
    r.contacts = {bubble, top};
    return r;
}

void ArcadeCellLander::Start() {
    if (controller.alive() && controller->MovedBubble()) controller->MovedBubble()->shotsFly = false;
}

bool ArcadeCellLander::MatchEnded() const { return !controller.alive() || controller->IsEnded(); }

// Answers true only on the call that sees the shot go from rest to motion, and only then writes
// the kind, with -1 for a shot that has no bubble.
bool ArcadeCellLander::NewThrow(int& kind) {
    const arcade::MovedBubbleController* shot = controller.alive() ? controller->MovedBubble() : nullptr;
    const bool moving = shot && shot->IsMoving();
    const bool started = moving && !wasMoving_;
    wasMoving_ = moving;
    if (!started) return false;
    kind = shot->CurrentBubble() ? static_cast<int>(shot->CurrentBubble()->BubbleType) : -1;
    // Kept because the field may come down a row before the shot lands, and the aim may have been
    // possible only through the earlier layout.
    atThrow_ = ArcadeCellsNow(*controller);
    return true;
}

// Returns an empty string once the shot is attached, otherwise the reason. On a refusal the shot
// is left in flight and nothing has changed.
std::string ArcadeCellLander::Land(const bubbles::ReplayLanding& l, std::optional<std::uint64_t> flight) {
    arcade::MovedBubbleController* shot = controller.alive() ? controller->MovedBubble() : nullptr;
    if (!shot || !shot->IsMoving() || !controller->_gameField.alive()) return "no shot is in flight";
    const arcade::GameField& field = *controller->_gameField;
    const arcade::Point cell{l.column, l.row};
    if (l.column < 0 || l.row < 0 || l.column >= field.Width() || l.row >= field.Height())
        return "the cell is off the field";
    // Row 0 hangs from the top. Any other cell needs a bubble beside it or in it, since a flight
    // cell may already be taken.
    bool held = l.row == 0;
    for (const arcade::Point o : {arcade::Point{0, 0}, arcade::Point{0, -1}, arcade::Point{0, 1},
                                  arcade::Point{-1, 0}, arcade::Point{1, 0}})
        held = held || field.GetBubble(cell + o) != nullptr;
    if (!held) return "nothing holds the cell (it floats)";
    const ReachCell target{l.column, l.row};
    if (!Reaches(target, flight)) {
        // The second search drops the frame count merely to tell a wrong flight time from a cell
        // that no aim reaches.
        if (flight && Reaches(target, std::nullopt))
            return "no aim from the launcher reaches the cell in its " + std::to_string(*flight) +
                   " frames of flight";
        return "no aim from the launcher reaches the cell";
    }
    shot->AttachNow(cell);
    // Cleared here so that a new shot counts as a throw even if NewThrow never saw the launcher at
    // rest in between.
    wasMoving_ = false;
    return {};
}

bool ArcadeCellLander::Reaches(ReachCell target, std::optional<std::uint64_t> flight) const {
    const ArcadeCells now = ArcadeCellsNow(*controller);
    for (const ArcadeCells* cells : {&now, &atThrow_}) {
        // An unchanged field would only repeat the same search.
        if (cells == &atThrow_ && atThrow_ == now) break;
        const ArcadeReach reach = ArcadeReachOn(*controller, geometry, *cells, target);
        // Without a flight time any aim will do; with one, the path's length must also fit that
        // many frames of steps.
        if (FindReach(reach.lane, reach.contacts, target, reach.targetCentre, [&](const ReachResult& r) {
                return !flight || FlightTakes(r.pathLength, geometry.stepLength, *flight);
            }).reached)
            return true;
    }
    return false;
}

std::string ArcadeCellLander::EndMatch() {
    arcade::MovedBubbleController* shot = controller.alive() ? controller->MovedBubble() : nullptr;
    if (!shot || !shot->IsMoving() || !controller->_gameField.alive()) return "no shot is in flight";
    // A shot ends the match when the field's free row under its flight cell is the last one: a cell of
    // the last row, or one above it with every cell down to the last row taken.
    const arcade::GameField& field = *controller->_gameField;
    const int last = field.Height() - 1;
    for (int x = 0; x < field.Width(); ++x)
        for (int y = last; y >= 0; --y) {
            // Each column is climbed from the last row for as long as its cells are taken. With 10
            // rows, row 9 is always tried, row 8 only if it holds a bubble, row 7 only if 8 and 7
            // both do; past a free cell a shot would settle too high.
            if (y < last && !field.GetBubble({x, y})) break;
            if (!Reaches({x, y}, std::nullopt)) continue;
            shot->AttachNow({x, y});
            wasMoving_ = false;
            return {};
        }
    return "no aim from the launcher sends it into the last row";
}

}  // namespace app
