/*
 * Carries out recorded landings of the gun game: it puts the thrown bubble on a given cell and
 * works out whether some aim from the launcher could have brought it there. GunReachOn turns
 * config, board and launcher into a lane and two contacts, bubble and ceiling, which Reaches hands
 * to FindReach. NewThrow must see a throw before Land judges it, because it keeps the board of
 * that moment as a second one to search. Land moves the bubble even when its check fails, and
 * CheckAtSnap decides about the refusal one frame later.
 */
#include "app/gun_cell_lander.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "board/board_snap.h"
#include "board/bubble_behaviour.h"
#include "board/matrix_controller.h"
#include "board/matrix_static.h"
#include "platform/collider2d.h"
#include "platform/rigidbody2d.h"
#include "shooter/bubble_collider_handler.h"
#include "shooter/bubble_gun_controller.h"
#include "shooter/gungame_scene.h"
#include "shooter/throw_ball_system.h"
#include "shooter/throw_bubble_creator.h"
#include "shooter/top_border_trigger.h"

namespace app {
namespace {

using bubbles::SnapCell;
using platform::Vec2Int;

SnapCell BoardCell(Vec2Int c) {
    return bubbles::MatrixStatic::IsOccupied(bubbles::MatrixStatic::GetBubbleInMatrixPosition(c))
               ? SnapCell::Other
               : SnapCell::Empty;
}

// One flag per cell, row by row: with 10 columns, column 3 of row 2 is at index 23. The other
// readers of held use this same layout.
std::vector<char> HeldNow(const bubbles::BoardGeometry& g) {
    std::vector<char> held(static_cast<size_t>(std::max(0, g.rows * g.columns)));
    for (int y = 0; y < g.rows; ++y)
        for (int x = 0; x < g.columns; ++x)
            held[static_cast<size_t>(y * g.columns + x)] = BoardCell({x, y}) != SnapCell::Empty;
    return held;
}

// Without a live controller this is a default geometry, so callers that need a real board test the
// controller first.
bubbles::BoardGeometry BoardNow() {
    const auto& board = bubbles::MatrixController::Instance;
    return board.alive() ? board->Geometry() : bubbles::BoardGeometry{};
}

// The board as a re-reading of the scene finds it, the thrown bubble left out.
std::vector<char> SceneHeld(const bubbles::BoardGeometry& g, const bubbles::BubbleRef& thrown) {
    std::vector<char> held(static_cast<size_t>(std::max(0, g.rows * g.columns)));
    const auto& board = bubbles::MatrixController::Instance;
    if (!board.alive()) return held;
    for (int y = 0; y < g.rows; ++y)
        for (int x = 0; x < g.columns; ++x) {
            const platform::Vec2 at = g.CellCentre({x, y});
            const bubbles::BubbleRef b = board->RaycasterMatrix(at.x, at.y);
            // By the time CheckAtSnap asks, the thrown bubble already sits on its cell; counted as
            // held, it would make its own landing fail as taken.
            held[static_cast<size_t>(y * g.columns + x)] =
                bubbles::MatrixStatic::IsOccupied(b) && b != thrown;
        }
    return held;
}

// The lookup refers to held without copying it, so the vector must outlive it. Inside is tested
// before the index is formed, and a cell off the board reads as empty.
bubbles::SnapCellLookup HeldLookup(const bubbles::BoardGeometry& g, const std::vector<char>& held) {
    return [g, &held](Vec2Int n) {
        return g.Inside(n) && held[static_cast<size_t>(n.y * g.columns + n.x)] ? SnapCell::Other
                                                                               : SnapCell::Empty;
    };
}

std::optional<ReachCell> SnapFrom(const bubbles::BoardGeometry& g, const bubbles::SnapCellLookup& cells,
                                  ReachPoint p) {
    const bubbles::SnapChoice c =
        bubbles::ChooseSnapCell(g, cells, {static_cast<float>(p.x), static_cast<float>(p.y)});
    // A base below the last row is returned as it is, although it lies off the board: EndMatch
    // searches for just such a cell. The Inside test would turn it into no cell.
    if (c.base.y >= g.rows) return ReachCell{c.base.x, c.base.y};
    if (!g.Inside(c.choice)) return std::nullopt;
    return ReachCell{c.choice.x, c.choice.y};
}

}  // namespace

GunReach GunReachOn(const bubbles::GunGameConfig& c, const bubbles::BoardGeometry& g,
                    const bubbles::SnapCellLookup& cells, ReachPoint launcher, double minSin, double radius) {
    GunReach r;
    r.lane.origin = launcher;
    r.lane.minSin = minSin;
    // The lane bounds the bubble's centre, so each wall, half a cell outside the outer column, is
    // moved in by the radius. With start.x 0, offsetX 1, 10 columns and radius 0.4, the centre
    // runs from -0.1 to 9.1.
    r.lane.left = c.start.x - c.offsetX * 0.5 + radius;
    r.lane.right = c.start.x + c.offsetX * (c.columns - 0.5) - radius;
    // The probe reaches offset beyond the bubble and samples its path every half of that.
    const double meet = 2.0 * radius + c.offset;
    const double probeSpacing = std::max(0.005, c.offset * 0.5);
    // A throw's push gives it speed / mass over one 0.02 s step; a step moves it that far times 0.02.
    const double stepLength = c.speed / c.mass * 0.02 * 0.02;
    const double slack = r.lane.slack;
    // The board is read once: every aim asks it thousands of times.
    auto held = std::make_shared<std::vector<char>>(static_cast<size_t>(std::max(0, g.rows * g.columns)));
    for (int y = 0; y < g.rows; ++y)
        for (int x = 0; x < g.columns; ++x)
            (*held)[static_cast<size_t>(y * g.columns + x)] = cells({x, y}) != SnapCell::Empty;
    const bubbles::SnapCellLookup board = [g, held](Vec2Int n) {
        return g.Inside(n) && (*held)[static_cast<size_t>(n.y * g.columns + n.x)] ? SnapCell::Other
                                                                                  : SnapCell::Empty;
    };
    ReachContact bubble;
    // True when a held bubble is closer than meet + s. Only the 3 by 3 cells around the nearest
    // one are tested; as p is at most half a spacing from that cell, this finds every contact
    // while meet + s is within 1.5 spacings. Rows count downwards, hence startY - p.y.
    bubble.meets = [g, held, meet](ReachPoint p, double s) {
        const int bx = static_cast<int>(std::lround((p.x - g.startX) / g.offsetX));
        const int by = static_cast<int>(std::lround((g.startY - p.y) / g.offsetY));
        const double reach = (meet + s) * (meet + s);
        for (int y = std::max(0, by - 1); y <= std::min(g.rows - 1, by + 1); ++y)
            for (int x = std::max(0, bx - 1); x <= std::min(g.columns - 1, bx + 1); ++x) {
                if (!(*held)[static_cast<size_t>(y * g.columns + x)]) continue;
                const double dx = p.x - (g.startX + static_cast<double>(g.offsetX) * x);
                const double dy = p.y - (g.startY - static_cast<double>(g.offsetY) * y);
                if (dx * dx + dy * dy < reach) return true;
            }
        return false;
    };
    // With an offset of 0.1 the samples are 0.05 apart, so contact may be noticed that much late,
    // plus the slack.
    bubble.lateBy = probeSpacing + 2.0 * slack;
    bubble.restWindow = probeSpacing + 2.0 * slack;
    bubble.cellFrom = [g, board](ReachPoint p) { return SnapFrom(g, board, p); };
    // The ceiling's trigger is told after a whole step, when the bubble may have gone on that far.
    ReachContact top;
    // Row 0 is centred on start.y, so the ceiling lies half a cell above it. It comes from the
    // config, while the cells are placed from the geometry.
    const double ceiling = c.start.y + c.offsetY * 0.5;
    top.meets = [ceiling, radius](ReachPoint p, double s) { return p.y + radius >= ceiling - s; };
    top.lateBy = stepLength + 2.0 * slack;
    top.restWindow = stepLength + 2.0 * slack;
    top.cellFrom = [g, board](ReachPoint p) -> std::optional<ReachCell> {
        // The nearest top slot, or the snap from where it entered when the slot is taken.
        const int slot = std::clamp(static_cast<int>(std::lround((p.x - g.startX) / g.offsetX)), 0,
                                    std::max(0, g.columns - 1));
        if (board({slot, 0}) == SnapCell::Empty) return ReachCell{slot, 0};
        return SnapFrom(g, board, p);
    };
    // The order matters: index 0 is a bubble and 1 the ceiling, and Reaches, Land and EndMatch use
    // these numbers.
    r.contacts = {bubble, top};
    // Speed over one 1/60 s frame, not over a 0.02 s step: speed 500 and mass 1 give 10 units a
    // second, so 0.2 a step but about 0.167 a frame.
    r.perFrame = c.speed / c.mass * 0.02 / 60.0;
    return r;
}

// Throws counted before the start are marked as seen, so NewThrow does not report them.
void GunCellLander::Start() {
    if (thrower.alive()) thrower->pushThrows = false;
    seenThrows_ = thrower.alive() ? thrower->Throws() : 0;
}

bool GunCellLander::MatchEnded() const { return bubbles::GunMatchEnded(); }

// Compares counters, so several throws between two calls are reported once, with the last spawned
// bubble. kind is -1 when that bubble is gone, and is left untouched when there is no new throw.
bool GunCellLander::NewThrow(int& kind) {
    if (!thrower.alive() || thrower->Throws() == seenThrows_) return false;
    seenThrows_ = thrower->Throws();
    const bubbles::BubbleRef bubble = launcher.alive() ? launcher->lastSpawnBubble : bubbles::BubbleRef{};
    kind = bubble.alive() ? bubble->BubbleGroup : -1;
    atThrow_ = HeldNow(BoardNow());
    return true;
}

// The bubble, launcher and thrower must be alive here. A bubble without a circle collider counts
// as a point.
GunReach GunCellLander::ReachOn(const bubbles::BubbleRef& bubble,
                                const bubbles::SnapCellLookup& cells) const {
    const auto* collider = bubble->GetComponent<platform::CircleCollider2D>();
    const double radius = collider ? collider->WorldShape().radius : 0.0;
    const platform::Vec2 at = launcher->SpawnPosition();
    return GunReachOn(config, BoardNow(), cells, {at.x, at.y}, thrower->minsin, radius);
}

// Returns the contact that brings the bubble to target, 0 or 1, or -1 for none. The present board
// is searched first, then the one kept at the throw, unless that is equal or of another size. A
// given flight must fit the path length, and a given pinned fixes the contact. Without pinned a
// bubble contact wins, and the ceiling counts only if no bubble contact was found on that board.
int GunCellLander::Reaches(const bubbles::BubbleRef& bubble, ReachCell target,
                           std::optional<std::uint64_t> flight, const std::vector<char>& now,
                           std::optional<bool> pinned) const {
    const bubbles::BoardGeometry g = BoardNow();
    const platform::Vec2 centre = g.CellCentre({target.column, target.row});
    for (const std::vector<char>* held : {&now, &atThrow_}) {
        if (held == &atThrow_ && (atThrow_ == now || atThrow_.size() != now.size())) break;
        const GunReach reach = ReachOn(bubble, HeldLookup(g, *held));
        // A cell reached by meeting a bubble is snapped and checked for a group; only one that just the
        // ceiling reaches is pinned.
        bool viaCeiling = false;
        const ReachResult found =
            FindReach(reach.lane, reach.contacts, target, {centre.x, centre.y}, [&](const ReachResult& r) {
                if (flight && !FlightTakes(r.pathLength, reach.perFrame, *flight)) return false;
                if (pinned) return r.contact == (*pinned ? 1 : 0);
                if (r.contact == 1) viaCeiling = true;
                return r.contact == 0;
            });
        if (found.reached) return found.contact;
        if (viaCeiling) return 1;
    }
    return -1;
}

// Returns an empty string when the landing is possible, with via set to its contact. The cell
// tests come first as they need no search. After a failed search, the pin and then the flight time
// are dropped in turn, only to find which condition to name in the refusal.
std::string GunCellLander::Check(const bubbles::BubbleRef& bubble, const bubbles::ReplayLanding& l,
                                 std::optional<std::uint64_t> flight, const std::vector<char>& held,
                                 int& via) const {
    const bubbles::BoardGeometry g = BoardNow();
    const bubbles::SnapCellLookup cells = HeldLookup(g, held);
    const Vec2Int cell{l.column, l.row};
    if (!g.Inside(cell)) return "the cell is off the board";
    if (cells(cell) != SnapCell::Empty) return "the cell is taken";
    if (!bubbles::SnapSupported(g, cells, cell)) return "nothing holds the cell (it floats)";
    // A landing with its own frame says whether the ceiling pinned it; an older file's does not.
    const std::optional<bool> pinned = flight ? std::optional<bool>(l.pinned) : std::nullopt;
    via = Reaches(bubble, {l.column, l.row}, flight, held, pinned);
    if (via >= 0) return {};
    if (pinned && Reaches(bubble, {l.column, l.row}, flight, held, std::nullopt) >= 0)
        return l.pinned ? "the ceiling does not pin a throw there" : "only the ceiling reaches the cell";
    if (flight && Reaches(bubble, {l.column, l.row}, std::nullopt, held, std::nullopt) >= 0)
        return "no aim from the launcher reaches the cell in its " + std::to_string(*flight) +
               " frames of flight";
    return "no aim from the launcher reaches the cell";
}

// Gives a refused landing a second chance against the scene as it is one frame later, and reports
// the first refusal if that fails too or an object is gone. The parameters are values because the
// routine goes on after Land has returned.
platform::Routine GunCellLander::CheckAtSnap(bubbles::BubbleRef bubble, bubbles::ReplayLanding l,
                                             std::optional<std::uint64_t> flight, std::string refusal) {
    auto next = platform::NextFrame();
    co_await next;
    int via = -1;
    if (bubble.alive() && launcher.alive() && thrower.alive() &&
        Check(bubble, l, flight, SceneHeld(BoardNow(), bubble), via).empty())
        co_return;
    CellLanding::Refuse(std::move(refusal));
}

// The body is stopped and made kinematic so that physics does not carry it off the cell. The
// landing then runs through the ceiling's or the gun's own routine; a pinned one falls back to the
// gun's when the ceiling is gone.
void GunCellLander::Put(const bubbles::BubbleRef& bubble, platform::Vec2 at, bool pinned) {
    bubble->gameObject().SetPosition(at);
    if (auto* body = bubble->GetComponent<platform::Rigidbody2D>()) {
        body->SetVelocity({});
        body->bodyType = platform::RigidbodyType2D::Kinematic;
    }
    if (auto* probe = bubble->GetComponent<bubbles::BubbleColliderHandler>()) probe->Rebase();
    if (pinned && ceiling.alive())
        ceiling->StartRoutine(ceiling->BubbleEnter(bubble));
    else
        gun->StartRoutine(gun->CollideLogic(bubble, bubbles::BubbleRef{}));
}

// Returns an error at once only without a throw in flight or for a cell off the board, where Check
// has always set one. Any other refusal still lands the bubble, by the gun's routine since via
// stays -1, and waits for CheckAtSnap.
std::string GunCellLander::Land(const bubbles::ReplayLanding& l, std::optional<std::uint64_t> flight) {
    const bubbles::BubbleRef bubble = launcher.alive() ? launcher->lastSpawnBubble : bubbles::BubbleRef{};
    if (!bubble.alive() || !gun.alive() || !bubbles::MatrixController::Instance.alive())
        return "no throw is in flight";
    const bubbles::BoardGeometry g = BoardNow();
    const Vec2Int cell{l.column, l.row};
    int via = -1;
    const std::string error = Check(bubble, l, flight, HeldNow(g), via);
    if (!g.Inside(cell)) return error;
    Put(bubble, g.CellCentre(cell), via == 1);
    if (!error.empty())
        StartRoutine(CheckAtSnap(bubble, l, flight,
                                 "throw " + std::to_string(CellLanding::Throws()) + " at " +
                                     CellName(l.column, l.row) + ": " + error));
    return {};
}

// Tries the columns from the left and takes the first whose last row is held and whose cell below,
// row index g.rows, can be reached.
std::string GunCellLander::EndMatch() {
    const bubbles::BubbleRef bubble = launcher.alive() ? launcher->lastSpawnBubble : bubbles::BubbleRef{};
    if (!bubble.alive() || !gun.alive() || !bubbles::MatrixController::Instance.alive())
        return "no throw is in flight";
    // A throw ends the match when it comes to rest nearer a cell below the last row than any on the board.
    const bubbles::BoardGeometry g = BoardNow();
    const GunReach reach = ReachOn(bubble, BoardCell);
    for (int x = 0; x < g.columns; ++x) {
        if (BoardCell({x, g.rows - 1}) == SnapCell::Empty) continue;
        const platform::Vec2 below = g.CellCentre({x, g.rows});
        // Only the bubble contact is passed, so the ceiling cannot count, and no flight time is
        // asked for.
        if (FindReach(reach.lane, {reach.contacts[0]}, {x, g.rows}, {below.x, below.y}).reached) {
            Put(bubble, below, false);
            return {};
        }
    }
    return "no aim from the launcher meets the board below its last row";
}

}  // namespace app
