#pragma once
// Snapping a resting bubble onto the board: the candidate walk of the 3 x 3 window around the nearest
// cell, as a pure function of the board's geometry and cell contents, so that a look-ahead can ask it
// without touching the board.
#include <functional>
#include <string>

#include "platform/math.h"

namespace bubbles {

struct BoardGeometry {
    float startX = 0.0f;
    float startY = 0.0f;
    float offsetX = 1.0f;
    float offsetY = 1.0f;
    int rows = 0;
    int columns = 0;

    platform::Vec2 CellCentre(platform::Vec2Int cell) const {
        return {startX + offsetX * static_cast<float>(cell.x), startY - offsetY * static_cast<float>(cell.y)};
    }
    // Nearest cell; an exact half goes to the even index.
    platform::Vec2Int NearestCell(platform::Vec2 world) const;
    bool Inside(platform::Vec2Int cell) const {
        return cell.x >= 0 && cell.x < columns && cell.y >= 0 && cell.y < rows;
    }
};

// What a cell holds, as the snap sees it.
enum class SnapCell { Empty, Other, Self };
using SnapCellLookup = std::function<SnapCell(platform::Vec2Int)>;

struct SnapChoice {
    platform::Vec2Int base{-1, -1};
    // (-1, -1) when no candidate is left.
    platform::Vec2Int choice{-1, -1};
};

// One snap as it happened, for whoever reports landings.
struct SnapReport {
    platform::Vec2 rest{};             // where the bubble rested (the point snapped from)
    platform::Vec2Int mapped{-1, -1};  // the cell the refresh found the bubble itself in
    platform::Vec2Int cell{-1, -1};    // the cell it now occupies
    platform::Vec2 point{};            // that cell's centre
    std::string before;                // the board text right after the refresh
    bool outside = false;              // the choice lay outside the board
};

// The attachment test: row 0 always holds; a lower row needs an occupied neighbour on a side, below or
// above (the snapped bubble itself counts). Cells outside the board are empty.
bool SnapSupported(const BoardGeometry& g, const SnapCellLookup& cell, platform::Vec2Int at);
// The free, supported cell of the 3 x 3 window around pos's nearest cell that is nearest to pos; ties
// keep the earlier one (top row first, left to right). The window's centre may lie outside the board.
SnapChoice ChooseSnapCell(const BoardGeometry& g, const SnapCellLookup& cell, platform::Vec2 pos);
// Where a bubble resting at pos goes: the centre of the choice, or of the cell above it when the choice
// lies outside the board (the match ends then).
platform::Vec2Int SnapTargetCell(const BoardGeometry& g, platform::Vec2Int choice);

}  // namespace bubbles
