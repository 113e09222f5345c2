#include "board/matrix_static.h"

#include "board/bubble_global_container.h"
#include "board_fixture.h"
#include "generation/bubble_game_setting.h"

using bubbles::BubbleRef;
using bubbles::MatrixStatic;
using platform::Vec2;
using platform::Vec2Int;

namespace {
BubbleRef At(int x, int y) { return MatrixStatic::GetBubbleInMatrixPosition({x, y}); }
}  // namespace

class MatrixStaticTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        Board(BoardText({"010", "111", "01."}));
        ASSERT_TRUE(Settle());
    }
    // A bubble of kind 0 that no cell holds, placed away from the board.
    BubbleRef Stray() {
        const auto& templates = bubbles::BubbleGameSetting::Instance->_currentBubblePreset->Bubbles;
        auto& o = platform::Instantiate(templates[0], {40.0f, 40.0f});
        Frames(1);
        return BubbleRef(o.GetComponent<bubbles::BubbleBehaviour>());
    }
};

TEST_F(MatrixStaticTest, CellsOutsideTheBoardHoldNothing) {
    const int columns = MatrixStatic::Columns();
    const int rows = MatrixStatic::Rows();
    for (const Vec2Int p :
         {Vec2Int{columns, 0}, Vec2Int{-1, 0}, Vec2Int{0, -1}, Vec2Int{0, rows}, Vec2Int{-1, -1}}) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_FALSE(MatrixStatic::GetBubbleInMatrixPosition(p).WasSet());
    }
    EXPECT_TRUE(MatrixStatic::IsOccupied(At(columns - 2, rows - 1)));
    EXPECT_FALSE(MatrixStatic::IsOccupied(At(columns - 1, rows - 1)));
}

TEST_F(MatrixStaticTest, ABubbleNoCellHoldsHasNoPositionAndNoNeighbours) {
    const BubbleRef stray = Stray();
    ASSERT_TRUE(stray.alive());
    EXPECT_EQ(MatrixStatic::GetMatrixPositionBubbleInMatrix(stray), (Vec2Int{-1, -1}));
    EXPECT_EQ(MatrixStatic::GetWorldPositionBubbleInMatrix(stray), (Vec2{-1.0f, -1.0f}));
    EXPECT_TRUE(MatrixStatic::GetNeighbors(stray).empty());
    EXPECT_EQ(MatrixStatic::GetMyBubblesGroup(stray).size(), 1u);
}

TEST_F(MatrixStaticTest, NeighboursComeAboveBelowLeftRightAndOnlyOccupied) {
    const std::vector<BubbleRef> expected = {At(1, 0), At(1, 2), At(0, 1), At(2, 1)};
    EXPECT_EQ(MatrixStatic::GetNeighbors(At(1, 1)), expected);
    // (2,1): above (2,0), below is the empty (2,2), left (1,1), right is off the board.
    EXPECT_EQ(MatrixStatic::GetNeighbors(At(2, 1)), (std::vector<BubbleRef>{At(2, 0), At(1, 1)}));
    EXPECT_EQ(MatrixStatic::GetMatrixPositionBubbleInMatrix(At(2, 1)), (Vec2Int{2, 1}));
    EXPECT_EQ(MatrixStatic::GetWorldPositionBubbleInMatrix(At(2, 1)), bubbles::CellWorldPosition(2, 1));
}

TEST_F(MatrixStaticTest, RePositionLeavesAnOverwrittenSourceAlone) {
    const BubbleRef top = At(0, 0);
    const BubbleRef below = At(0, 1);
    // The lower bubble is written into the upper one's cell first...
    MatrixStatic::RePosition({0, 1}, {0, -1}, below);
    EXPECT_TRUE(At(0, 0) == below);
    EXPECT_FALSE(At(0, 1).WasSet());
    // ...so moving the upper one from that cell must not erase it.
    EXPECT_EQ(MatrixStatic::RePosition({0, 0}, {0, 2}, top), (Vec2Int{0, 2}));
    EXPECT_TRUE(At(0, 0) == below);
    EXPECT_TRUE(At(0, 2) == top);
}

TEST_F(MatrixStaticTest, ADestroyedBubbleStillInItsCellReadsEmpty) {
    const BubbleRef gone = At(1, 1);
    platform::Destroy(&gone->gameObject());
    // Until the end of the frame the object still exists and still counts.
    EXPECT_TRUE(MatrixStatic::IsOccupied(At(1, 1)));
    Frames(1);
    EXPECT_TRUE(At(1, 1).WasSet());
    EXPECT_FALSE(MatrixStatic::IsOccupied(At(1, 1)));
    EXPECT_EQ(MatrixStatic::GetNeighbors(At(1, 0)), (std::vector<BubbleRef>{At(0, 0), At(2, 0)}));
    EXPECT_EQ(MatrixStatic::GetMyBubblesGroup(At(0, 1)).size(), 1u);
    EXPECT_EQ(bubbles::TapBoardText(), BoardText({"010", "1.1", "01."}));
}

TEST_F(MatrixStaticTest, WorldToCellRoundsToTheNearestCellAndHalvesToEven) {
    // A grid whose halves are exact in binary: cell (0, 0) at the origin, half-unit spacing.
    auto grid =
        std::make_shared<bubbles::GridPreset>(*bubbles::BubbleGameSetting::Instance->_currentGridPreset);
    grid->startPositionForGenerate = {0.0f, 0.0f};
    grid->offsetX = grid->offsetY = 0.5f;
    bubbles::BubbleGameSetting::Instance->_currentGridPreset = grid;
    struct Case {
        Vec2 world;
        Vec2Int cell;
    };
    for (const Case c :
         {Case{{0.2f, -0.1f}, {0, 0}}, Case{{0.25f, -0.25f}, {0, 0}}, Case{{0.75f, -0.75f}, {2, 2}},
          Case{{1.25f, -1.25f}, {2, 2}}, Case{{1.3f, -0.24f}, {3, 0}}, Case{{-0.3f, 0.3f}, {-1, -1}}}) {
        SCOPED_TRACE(testing::Message() << c.world.x << "," << c.world.y);
        EXPECT_EQ(MatrixStatic::WorldToMatrixPosition(c.world), c.cell);
    }
    EXPECT_EQ(MatrixStatic::GenerateWorldPositionFromMatrixPositionBubble({3, 2}), (Vec2{1.5f, -1.0f}));
}

TEST_F(MatrixStaticTest, BubbleLeftGroupStaysEmptyThroughAPop) {
    Tap(1, 1);
    Tap(1, 1);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(bubbles::BubbleGlobalContainer::Instance->BubbleLeftGroup.empty());
    // Upper mode only drops bubbles into popped cells: the right column's bubble stops above the gap
    // that was already there.
    EXPECT_EQ(bubbles::TapBoardText(), BoardText({"...", "0.0", "0.."}));
}
