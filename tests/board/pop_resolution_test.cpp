/*
 * Pops one group per case and compares the settled board with the expected text, for plain falling
 * and for falling followed by closing empty columns. Each table row goes through Run, which plays
 * it once for each motion ordering, since the ordering may change how bubbles travel but not where
 * they end up. After the text, Run also checks that no move is left open and that the bubbles
 * stand where the matrix says.
 */
#include "board/bubble_global_container.h"
#include "board/matrix_controller.h"
#include "board/matrix_static.h"
#include "board_fixture.h"

using bubbles::MatrixStatic;
using bubbles::TypeMoveGroup;
using bubbles::TypeRepositions;

class PopResolutionTest : public BoardTest {
  protected:
    // Rows of text run from the top down, and tap is column then row. The minimum group size is
    // need, so 1 lets a lone bubble pop.
    struct Case {
        const char* name;
        TypeMoveGroup mode;
        int need;
        std::vector<std::string> before;
        platform::Vec2Int tap;
        std::vector<std::string> after;
    };

    // Pops the group at the tapped cell under both motion orderings and checks the settled board.
    void Run(const Case& c) {
        for (TypeRepositions motion : {TypeRepositions::All, TypeRepositions::Rows}) {
            SCOPED_TRACE(testing::Message()
                         << c.name << (motion == TypeRepositions::All ? " / All" : " / Rows"));
            // The matrix helper keeps state outside the world, so resetting the world alone would
            // carry move counts from one run into the next.
            platform::World::Reset();
            MatrixStatic::ResetState();
            logs.clear();
            bubbles::TapGameSceneOptions options;
            options.mode = c.mode;
            options.motion = motion;
            options.needSelectBubble = c.need;
            Board(BoardText(c.before), options);
            ASSERT_TRUE(Settle());
            // The first tap selects the group and the second pops it.
            Tap(c.tap.x, c.tap.y);
            Tap(c.tap.x, c.tap.y);
            ASSERT_TRUE(Settle(1200));
            EXPECT_EQ(bubbles::TapBoardText(), BoardText(c.after));
            EXPECT_EQ(MatrixStatic::Count(), 0);
            EXPECT_TRUE(MatrixStatic::EndMoveAllBubble);
            // The text comes from the matrix, so it would match even if a bubble had stopped
            // halfway; this looks at the objects themselves.
            ExpectEveryBubbleOnItsCell();
        }
    }

    static void ExpectEveryBubbleOnItsCell() {
        for (int y = 0; y < MatrixStatic::Rows(); ++y)
            for (int x = 0; x < MatrixStatic::Columns(); ++x) {
                const auto b = MatrixStatic::GetBubbleInMatrixPosition({x, y});
                // Empty cells, and cells whose bubble is destroyed, have no object to measure.
                if (!MatrixStatic::IsOccupied(b)) continue;
                const platform::Vec2 d = b->gameObject().position() - bubbles::CellWorldPosition(x, y);
                EXPECT_LT(d.Length(), 1e-3f) << "bubble of cell " << x << "," << y << " is elsewhere";
            }
    }
};

TEST_F(PopResolutionTest, FallingFillsOnlyThePoppedCells) {
    // In the L shape the 0s at (0,1), (0,2) and (1,2) go. Column 0 loses two, so its 1 falls from
    // row 0 to row 2; column 1 loses one, so its 2 and 3 each fall one row.
    const std::vector<Case> cases = {
        {"bottom of a column of three", TypeMoveGroup::Upper, 1, {"1", "2", "0"}, {0, 2}, {".", "1", "2"}},
        {"horizontal pair in the bottom row", TypeMoveGroup::Upper, 2, {"12", "00"}, {0, 1}, {"..", "12"}},
        {"vertical pair under one bubble", TypeMoveGroup::Upper, 2, {"1", "0", "0"}, {0, 2}, {".", ".", "1"}},
        {"L shape, columns fall by their own counts",
         TypeMoveGroup::Upper,
         2,
         {"12", "03", "00"},
         {0, 1},
         {"..", ".2", "13"}},
        {"a gap that was already there stays",
         TypeMoveGroup::Upper,
         2,
         {"1.", "00", "2."},
         {1, 1},
         {"..", "1.", "2."}},
        {"nothing above the pop", TypeMoveGroup::Upper, 2, {"00", "12"}, {0, 0}, {"..", "12"}},
    };
    for (const auto& c : cases) Run(c);
}

TEST_F(PopResolutionTest, ColumnClosingPacksTowardsTheHighestColumn) {
    // In the bent group column 1 empties and the two 1s of column 0 move right into it. In the
    // last case the 3 falls two rows to (0,2) and moves to (1,2), and the two 2s drop by one onto
    // the gap below them.
    const std::vector<Case> cases = {
        // Every row is popped, so pass A moves the left column over; passes B and C find nothing.
        {"a full column popped",
         TypeMoveGroup::Left,
         2,
         {"012", "012", "012"},
         {1, 0},
         {".02", ".02", ".02"}},
        {"a column emptied by a bent group",
         TypeMoveGroup::Left,
         2,
         {"00", "10", "10"},
         {1, 1},
         {"..", ".1", ".1"}},
        {"no column empties: only falling",
         TypeMoveGroup::Left,
         2,
         {"23", "11", "45"},
         {0, 1},
         {"..", "23", "45"}},
        {"empty column on the low side stays", TypeMoveGroup::Left, 2, {"01", "00"}, {0, 0}, {"..", ".1"}},
        {"no empty column: passes move nothing", TypeMoveGroup::Left, 2, {"00", "12"}, {0, 0}, {"..", "12"}},
        // Pass A moves the fallen bubble over in the popped rows, pass B drops the column that hung.
        {"column closing after a fall",
         TypeMoveGroup::Left,
         2,
         {"3.2", "1.2", "11."},
         {0, 2},
         {"...", "..2", ".32"}},
    };
    for (const auto& c : cases) Run(c);
}

TEST_F(PopResolutionTest, FallingLogsTheGroupSizeOnce) {
    Board(BoardText({"1", "0", "0"}));
    ASSERT_TRUE(Settle());
    Tap(0, 1);
    Tap(0, 1);
    ASSERT_TRUE(Settle());
    // Two 0s pop and the 1 above them falls; the whole pop must write a single line.
    EXPECT_EQ(LogCount("targetGroup 2"), 1);
}
