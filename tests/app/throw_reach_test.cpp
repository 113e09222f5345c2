// Whether a gun-game throw can reach a cell, on hand-built boards: straight up, only off a wall, or not
// at all; and the flight's path folded between the walls.
#include "app/throw_reach.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/gun_cell_lander.h"
#include "board/board_text.h"
#include "shooter/gungame_config.h"

namespace {

using app::ReachCell;

// A full row of bubbles of kind 0 over the given columns.
std::string Row(int row, int from, int to) {
    std::string out;
    for (int c = from; c <= to; ++c) out += std::to_string(row) + ":" + std::to_string(c) + "=0;";
    return out;
}

struct Board {
    std::vector<std::vector<int>> cells;
    bubbles::GunGameConfig config;
    bubbles::BoardGeometry geometry;

    explicit Board(const std::string& text) {
        std::string error;
        EXPECT_TRUE(bubbles::ParseBoardText(text, cells, error)) << error;
        geometry = {config.start.x, config.start.y,   config.offsetX,
                    config.offsetY, config.boardRows, config.columns};
    }
    bubbles::SnapCell At(platform::Vec2Int c) const {
        if (c.y < 0 || c.y >= static_cast<int>(cells.size())) return bubbles::SnapCell::Empty;
        const auto& row = cells[static_cast<size_t>(c.y)];
        if (c.x < 0 || c.x >= static_cast<int>(row.size()) || row[static_cast<size_t>(c.x)] < 0)
            return bubbles::SnapCell::Empty;
        return bubbles::SnapCell::Other;
    }
    // With walls where the scene has them, or so far apart that no throw ever comes back off one.
    bool Reaches(ReachCell target, bool walls) const {
        const bubbles::SnapCellLookup lookup = [this](platform::Vec2Int c) { return At(c); };
        app::GunReach reach = app::GunReachOn(config, geometry, lookup,
                                              {config.launcher.x, config.launcher.y}, config.minsin, 0.29);
        if (!walls) {
            reach.lane.left = -1000.0;
            reach.lane.right = 1000.0;
        }
        const platform::Vec2 centre = geometry.CellCentre({target.column, target.row});
        return app::FindReach(reach.lane, reach.contacts, target, {centre.x, centre.y}).reached;
    }
};

TEST(ThrowReach, CellsOnHandBuiltBoards) {
    struct Case {
        const char* what;
        std::string board;
        ReachCell target;
        bool reached;          // with the scene's walls
        bool reachedStraight;  // with no wall to come back off
    };
    // A ledge over columns 2 ... 8 in row 6 leaves a gap at the left, through which every throw
    // meets the left wall before it rises above the ledge.
    const std::string ledge = Row(6, 2, 8) + "11:0=-1;";
    // Row 0 full, row 1 full but for column 4, which a bubble in row 2 closes from below.
    const std::string pocket = Row(0, 0, 8) + Row(1, 0, 3) + Row(1, 5, 8) + "2:4=0;11:0=-1;";
    const std::vector<Case> cases = {
        {"under a bubble of the top row", "0:4=1;11:0=-1;", {4, 1}, true, true},
        {"beside it in the top row", "0:4=1;11:0=-1;", {3, 0}, true, true},
        {"the top row above the ledge", ledge, {2, 0}, true, false},
        {"a pocket closed from below", pocket, {4, 1}, false, false},
        {"below the closed pocket", pocket, {4, 3}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Board board(c.board);
        EXPECT_EQ(board.Reaches(c.target, true), c.reached);
        EXPECT_EQ(board.Reaches(c.target, false), c.reachedStraight);
    }
}

TEST(ThrowReach, ThePathFoldsBackOffEachWall) {
    app::ThrowLane lane;
    lane.origin = {0.0, 0.0};
    lane.left = -1.0;
    lane.right = 1.0;
    struct Case {
        double s;
        double x;
    };
    // Flat to the right (angle 0) for the x fold alone: out to the right wall, back across to the left one.
    for (const Case c : {Case{0.5, 0.5}, Case{1.5, 0.5}, Case{3.0, -1.0}, Case{3.5, -0.5}, Case{5.0, 1.0}}) {
        SCOPED_TRACE(c.s);
        EXPECT_NEAR(app::PointOnPath(lane, 0.0, c.s).x, c.x, 1e-12);
    }
    EXPECT_NEAR(app::PointOnPath(lane, 0.5, 2.0).y, 2.0 * std::sin(0.5), 1e-12);
}

}  // namespace
