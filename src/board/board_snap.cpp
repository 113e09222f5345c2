/*
 * Turns the point where a bubble came to rest into a board cell. The free functions work only on
 * the geometry and a cell lookup, while MatrixController feeds them the live matrix.
 * CalculateNewPosition drives the whole landing: it refreshes the matrix, chooses a cell, moves
 * the bubble, stores it and asks for another refresh. That order matters because the choice is
 * read from the matrix the first refresh produced.
 */
#include "board/board_snap.h"

#include <cmath>

#include "board/board_text.h"
#include "board/bubble_global_container.h"
#include "board/matrix_controller.h"
#include "board/matrix_static.h"

namespace bubbles {

using platform::Vec2;
using platform::Vec2Int;

// Rows grow downward, so y is measured from startY towards the point: with startY 5 and offsetY 1,
// a world y of 3 gives row 2. Both offsets must be nonzero.
Vec2Int BoardGeometry::NearestCell(Vec2 world) const {
    // std::nearbyint rounds an exact half to the even neighbour.
    return {static_cast<int>(std::nearbyint((world.x - startX) / offsetX)),
            static_cast<int>(std::nearbyint((startY - world.y) / offsetY))};
}

// A -1 in either coordinate marks a rejected candidate. Row 0 returns before the neighbours are
// looked at, so it needs no occupied cell beside it.
bool SnapSupported(const BoardGeometry& g, const SnapCellLookup& cell, Vec2Int p) {
    if (p.x == -1 || p.y == -1) return false;
    if (p.y == 0) return true;
    if (p.y >= g.rows) return false;
    const Vec2Int around[4] = {{p.x + 1, p.y}, {p.x - 1, p.y}, {p.x, p.y + 1}, {p.x, p.y - 1}};
    for (const Vec2Int n : around)
        if (g.Inside(n) && cell(n) != SnapCell::Empty) return true;
    return false;
}

SnapChoice ChooseSnapCell(const BoardGeometry& g, const SnapCellLookup& cell, Vec2 pos) {
    SnapChoice out;
    out.base = g.NearestCell(pos);
    const Vec2Int base = out.base;
    auto holdsOther = [&](Vec2Int c) { return g.Inside(c) && cell(c) == SnapCell::Other; };
    Vec2Int candidates[9];
    for (int k = 0; k < 9; ++k) {
        // k runs through the window row by row: k = 5 gives column base.x + 1 and row base.y, and
        // k = 4 is the base itself.
        Vec2Int c{base.x - 1 + k % 3, base.y - 1 + k / 3};
        // The base skips these edge and occupancy filters, so it alone can stay a candidate
        // outside the board. With 6 columns, base (6, 2) passes when (5, 2) is occupied.
        if (k != 4) {
            if (c.x < 0 || c.x >= g.columns) c.x = -1;
            if (c.y < 0 || c.y >= g.rows) c.y = -1;
            if (c.x != -1 && c.y != -1 && holdsOther(c)) c = {-1, -1};
        }
        if (!SnapSupported(g, cell, c)) c = {-1, -1};
        candidates[k] = c;
    }
    float best = 0.0f;
    bool found = false;
    for (const Vec2Int c : candidates) {
        // The base has not been tested for another bubble yet, so that happens here. A cell
        // holding the snapped bubble itself stays eligible.
        if (c.x == -1 || c.y == -1 || holdsOther(c)) continue;
        const Vec2 centre = g.CellCentre(c);
        const float d = std::hypot(pos.x - centre.x, pos.y - centre.y);
        // The found flag admits the first candidate, since no distance could be below the initial
        // best of 0.
        if (found && !(d < best)) continue;
        out.choice = c;
        best = d;
        found = true;
    }
    return out;
}

// The row above is not checked against the bounds, so callers must not index the matrix with the
// result unchecked.
Vec2Int SnapTargetCell(const BoardGeometry& g, Vec2Int choice) {
    if (g.Inside(choice)) return choice;
    return {choice.x, choice.y - 1};
}

// ---- the board's own snap ----------------------------------------------------------------------------

BoardGeometry MatrixController::Geometry() const {
    return {_startX, _startY, _offsetX, _offsetY, _rows, _columns};
}

Vec2 MatrixController::AutoPosition(Vec2 pos, const BubbleRef& behaviour) {
    Vec2Int cell;
    bool outside = false;
    return AutoPosition(pos, behaviour, cell, outside);
}

Vec2 MatrixController::AutoPosition(Vec2 pos, const BubbleRef& behaviour, Vec2Int& cell, bool& outside) {
    const BoardGeometry g = Geometry();
    // Occupancy is tested before identity, so an unoccupied reference reads as Empty. The lambda
    // holds behaviour by reference and must not outlive this call.
    const SnapCellLookup lookup = [&behaviour](Vec2Int c) {
        const BubbleRef b = MatrixStatic::GetBubbleInMatrixPosition(c);
        if (!MatrixStatic::IsOccupied(b)) return SnapCell::Empty;
        return b == behaviour ? SnapCell::Self : SnapCell::Other;
    };
    const SnapChoice choice = ChooseSnapCell(g, lookup, pos);
    // The nearest cell is passed to checkEndGame as well, but only the answer for the choice
    // reaches outside.
    checkEndGame(choice.base);
    outside = checkEndGame(choice.choice);
    cell = SnapTargetCell(g, choice.choice);
    return g.CellCentre(cell);
}

// Clearing each cell that holds the bubble first keeps it in at most one place. A cell outside the
// stored rows or columns therefore takes it off the matrix, which is what the caller wants from
// (-1, -1). An occupant of the target cell is overwritten.
void MatrixController::PlaceInCell(const BubbleRef& bubble, Vec2Int cell) {
    if (!bubble.alive() || !BubbleGlobalContainer::Instance.alive()) return;
    auto& m = BubbleGlobalContainer::Instance->BubbleMatrix;
    for (auto& row : m)
        for (BubbleRef& c : row.bubble)
            if (c == bubble) c.reset();
    if (cell.y < 0 || cell.y >= static_cast<int>(m.size())) return;
    auto& row = m[static_cast<size_t>(cell.y)].bubble;
    if (cell.x < 0 || cell.x >= static_cast<int>(row.size())) return;
    row[static_cast<size_t>(cell.x)] = bubble;
}

SnapReport BubbleBehaviour::CalculateNewPosition(const BubbleRef& forBubble) {
    SnapReport report;
    auto& board = MatrixController::Instance;
    if (!forBubble.alive() || !board.alive()) return report;
    board->RaycastAllObjects();
    // Taken before the bubble is stored in its new cell, so the text shows the matrix as the
    // refresh left it.
    report.before = MatrixBoardText();
    report.mapped = MatrixStatic::GetMatrixPositionBubbleInMatrix(forBubble);
    // Read before SetPosition below overwrites it.
    report.rest = forBubble->gameObject().position();
    report.point = board->AutoPosition(report.rest, forBubble, report.cell, report.outside);
    forBubble->gameObject().SetPosition(report.point);
    // The group check and the floating search that follow read the matrix before the delayed refresh
    // comes: the bubble is stored in its cell now, not left where the refresh saw it in flight.
    board->PlaceInCell(forBubble, report.outside ? Vec2Int{-1, -1} : report.cell);
    board->RaycastAllGameObjectsInNextFrame();
    return report;
}

}  // namespace bubbles
