// Snapping a resting bubble onto the board: the window of candidates, their order, ties, the exempt base
// cell, and the support test.
#include "board/board_snap.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using bubbles::BoardGeometry;
using bubbles::SnapCell;
using platform::Vec2;
using platform::Vec2Int;

// Cells 1 x 1 with cell (0, 0) at the origin, rows going down: exact halves are exact in floats.
const BoardGeometry kGrid{0.0f, 0.0f, 1.0f, 1.0f, 6, 5};

// rows of '.', 'o' (another bubble) and 's' (the snapped bubble itself).
bubbles::SnapCellLookup Board(std::vector<std::string> rows) {
    return [rows](Vec2Int c) {
        if (c.y < 0 || c.y >= static_cast<int>(rows.size()) || c.x < 0 ||
            c.x >= static_cast<int>(rows[static_cast<size_t>(c.y)].size()))
            return SnapCell::Empty;
        const char k = rows[static_cast<size_t>(c.y)][static_cast<size_t>(c.x)];
        return k == 'o' ? SnapCell::Other : k == 's' ? SnapCell::Self : SnapCell::Empty;
    };
}

TEST(BoardSnapTest, NearestCellRoundsExactHalvesToTheEvenIndex) {
    struct Case {
        Vec2 pos;
        Vec2Int cell;
    } cases[] = {
        {{2.5f, 0.0f}, {2, 0}},    {{3.5f, 0.0f}, {4, 0}},  {{0.5f, -1.5f}, {0, 2}},
        {{0.49f, -2.51f}, {0, 3}}, {{-0.5f, 0.5f}, {0, 0}}, {{5.2f, -0.2f}, {5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pos.x) + "," + std::to_string(c.pos.y));
        EXPECT_EQ(kGrid.NearestCell(c.pos), c.cell);
    }
}

TEST(BoardSnapTest, ChoosesTheNearestFreeSupportedCandidate) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        Vec2 pos;
        Vec2Int choice;
    } cases[] = {
        {"row 0 always holds", {".....", "....."}, {2.2f, -0.1f}, {2, 0}},
        {"a tie goes to the earlier candidate (left before right)", {"....."}, {3.5f, 0.0f}, {3, 0}},
        {"a tie goes to the earlier candidate (upper row first)", {"..o..", "....."}, {1.5f, -0.5f}, {1, 0}},
        {"the occupied base cell is skipped for the next nearest",
         {"ooooo", "..o..", "....."},
         {2.2f, -1.1f},
         {3, 1}},
        {"a cell holding the snapped bubble itself is free",
         {"ooooo", "..s..", "....."},
         {2.2f, -1.1f},
         {2, 1}},
        {"a lower cell needs a side, upper or lower neighbour",
         {"o....", ".....", "....."},
         {1.6f, -1.2f},
         {2, 0}},
        {"a diagonal neighbour holds nothing", {"o....", ".o...", "....."}, {0.1f, -2.1f}, {1, 2}},
        {"the base cell outside the columns is kept on row 0", {"....."}, {5.2f, -0.1f}, {5, 0}},
        {"nothing supported: no choice", {".....", ".....", ".....", "....."}, {2.0f, -3.0f}, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bubbles::ChooseSnapCell(kGrid, Board(c.rows), c.pos).choice, c.choice);
    }
}

TEST(BoardSnapTest, ABaseCellOutsideTheBoardIsOnlyDiscardedByTheSupportTest) {
    // Below the last row (row 6 of a 6-row board) nothing is supported; beside the last column a cell
    // with an occupied neighbour inside is.
    EXPECT_FALSE(bubbles::SnapSupported(kGrid, Board({"ooooo"}), {2, 6}));
    EXPECT_TRUE(bubbles::SnapSupported(kGrid, Board({"ooooo", "ooooo"}), {5, 1}));
    EXPECT_FALSE(bubbles::SnapSupported(kGrid, Board({"ooooo", "ooooo"}), {-1, 1}));
    // The chosen cell lies outside: the bubble goes to the cell above it (and the match ends).
    EXPECT_EQ(bubbles::SnapTargetCell(kGrid, {5, 1}), Vec2Int(5, 0));
    EXPECT_EQ(bubbles::SnapTargetCell(kGrid, {-1, -1}), Vec2Int(-1, -2));
    EXPECT_EQ(bubbles::SnapTargetCell(kGrid, {2, 3}), Vec2Int(2, 3));
}

}  // namespace
