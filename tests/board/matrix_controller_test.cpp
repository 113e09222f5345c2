/*
 * Runs the board controller on small scenes and checks its view of the matrix: size, cell
 * contents, attachment, the bounds test and the row shift. The usual path is a text board given to
 * Board(), then Settle() to let the scene start and come to rest, and only then questions to
 * MatrixController::Instance or to the static matrix lookups. Cells are addressed as x, y, with y
 * counting rows downward from the top. The shooter test builds its scene by hand instead, because
 * there the row count comes from a marker object and not from the preset.
 */
#include "board/matrix_controller.h"

#include "board/board_bottom_border.h"
#include "board/bubble_global_container.h"
#include "board/matrix_static.h"
#include "board_fixture.h"
#include "generation/bubble_game_setting.h"
#include "layouts/grid_variant2.h"
#include "platform/collider2d.h"
#include "platform/rigidbody2d.h"

using bubbles::BubbleRef;
using bubbles::MatrixController;
using bubbles::MatrixStatic;
using platform::Vec2Int;

namespace {
// Returns the handle stored in the cell rather than its kind, so the shift test can tell two
// bubbles apart by identity.
BubbleRef At(int x, int y) { return MatrixStatic::GetBubbleInMatrixPosition({x, y}); }

// Counts the calls that reach the border interface. No test hands the probe to the controller: it
// only sits in the scene, so a rising count also shows that the controller found it there.
struct BorderProbe : platform::Component, bubbles::IBoardBottomBorder {
    int calls = 0;
    void EndGameBottom() override { ++calls; }
};
}  // namespace

class MatrixControllerTest : public BoardTest {};

TEST_F(MatrixControllerTest, StartUpMapsEveryCellFromTheScene) {
    const std::string text = BoardText({"0.2", ".4.", "5.1"});
    Board(text);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(bubbles::TapBoardText(), text);
    EXPECT_EQ(MatrixController::Instance->Rows(), 3);
    EXPECT_EQ(MatrixController::Instance->Columns(), 3);
    EXPECT_EQ(bubbles::BubbleGlobalContainer::Instance->BubbleMatrix.size(), 3u);
}

TEST_F(MatrixControllerTest, AttachmentTest) {
    Board(BoardText({"...", ".00", "..."}));
    ASSERT_TRUE(Settle());
    const MatrixController& c = *MatrixController::Instance;
    // Traced on this board: (0,2) fails because (1,1) touches it only diagonally, while (0,1) and
    // (3,1) pass through the bubbles at (1,1) and (2,1). (3,2) is also one column past the edge,
    // but the cell it would lean on, (2,2), is empty.
    struct Case {
        Vec2Int cell;
        bool attached;
    };
    // Top row always; outside the board never; otherwise an occupied orthogonal neighbour, and a
    // column past the board's edge may still lean on the last one.
    for (const Case k : {Case{{0, 0}, true}, Case{{2, 0}, true}, Case{{-1, 1}, false}, Case{{1, -1}, false},
                         Case{{1, 3}, false}, Case{{0, 1}, true}, Case{{1, 2}, true}, Case{{0, 2}, false},
                         Case{{2, 2}, true}, Case{{3, 1}, true}, Case{{3, 2}, false}}) {
        SCOPED_TRACE(testing::Message() << k.cell.x << "," << k.cell.y);
        EXPECT_EQ(c.CheckNeighbor(k.cell), k.attached);
    }
}

TEST_F(MatrixControllerTest, BoundsTestTellsTheBottomBorderOnlyOutsideTheBoard) {
    Board(BoardText({"00", "00"}));
    auto& probe = platform::World::Get().CreateObject("Border").AddComponent<BorderProbe>();
    ASSERT_TRUE(Settle());
    MatrixController& c = *MatrixController::Instance;
    EXPECT_FALSE(c.checkEndGame({1, 1}));
    EXPECT_EQ(probe.calls, 0);
    // On a 2 by 2 board the valid indices are 0 and 1, so one step below and one step to the right
    // both count as outside, and each reports once.
    EXPECT_TRUE(c.checkEndGame({0, 2}));
    EXPECT_TRUE(c.checkEndGame({2, 0}));
    EXPECT_EQ(probe.calls, 2);
}

TEST_F(MatrixControllerTest, OneRowShiftCopiesEveryRowDownAndReReadsTheTop) {
    Board(BoardText({"0", "1", "2", "3", "4"}));
    ASSERT_TRUE(Settle());
    // The handles are taken before the shift, because AddNewRows overwrites the cells they are
    // read from.
    const BubbleRef row0 = At(0, 0), row1 = At(0, 1), row2 = At(0, 2), row3 = At(0, 3);
    MatrixController::Instance->AddNewRows();
    EXPECT_TRUE(At(0, 0) == row0);  // re-read from the scene, where it still sits
    EXPECT_TRUE(At(0, 1) == row0);
    EXPECT_TRUE(At(0, 2) == row1);
    EXPECT_TRUE(At(0, 3) == row2);
    // The bottom row takes the row above too: nothing that moved down is lost from the matrix.
    EXPECT_TRUE(At(0, 4) == row3);
}

// A shooter scene measures its rows by probing down from the top-left cell to the "EndGame" object.
TEST_F(MatrixControllerTest, ShooterBoardMeasuresItsRows) {
    struct Case {
        const char* name;
        int endGameRow;  // -1: no EndGame object
        int rows;
        bool error;
    };
    for (const Case k : {Case{"marker on the top-left cell", 0, 0, false},
                         Case{"marker three rows down", 3, 3, false}, Case{"no marker", -1, 20, true}}) {
        SCOPED_TRACE(k.name);
        platform::World::Reset();
        logs.clear();
        platform::World& w = platform::World::Get();
        // Awake is held back until the whole scene exists, so the controller sees GunGame, the
        // grid preset and the marker when it wakes.
        w.BeginDeferAwake();
        auto grid = std::make_shared<bubbles::GridPreset>();
        grid->gridBehaviour = std::make_shared<bubbles::GridVariant2>();
        grid->startPositionForGenerate = {-1.0f, 3.0f};
        grid->offsetX = grid->offsetY = 0.5f;
        // The preset's 7 rows match none of the expected counts, so a controller that used the
        // preset here would fail each case.
        grid->rows = 7;
        grid->colums = 4;
        auto& settings = w.CreateObject("Settings").AddComponent<bubbles::BubbleGameSetting>();
        settings._currentGridPreset = grid;
        w.CreateObject("Container").AddComponent<bubbles::BubbleGlobalContainer>();
        auto& controller = w.CreateObject("Board").AddComponent<MatrixController>();
        controller.GunGame = true;
        if (k.endGameRow >= 0) {
            auto& marker = w.CreateObject("EndGame");
            // Row 3 lies at y = 3.0 - 0.5 * 3 = 1.5, the centre of the cell where the downward
            // probe has to meet the collider.
            marker.SetPosition({-1.0f, 3.0f - 0.5f * static_cast<float>(k.endGameRow)});
            marker.AddComponent<platform::Rigidbody2D>(platform::RigidbodyType2D::Static);
            marker.AddComponent<platform::BoxCollider2D>(platform::Vec2{0.2f, 0.2f});
        }
        w.EndDeferAwake();
        Frames(1);
        // Without a marker the probe stops at 20 rows and logs the error; the matrix is still
        // created with that size.
        EXPECT_EQ(controller.Rows(), k.rows);
        EXPECT_EQ(bubbles::BubbleGlobalContainer::Instance->BubbleMatrix.size(), static_cast<size_t>(k.rows));
        EXPECT_EQ(LogCount("MATRIX ERROR COLLIDER"), k.error ? 1 : 0);
    }
}

TEST_F(MatrixControllerTest, TapSceneKeepsThePresetRowCount) {
    Board(BoardText({"0", "1", "2", "3"}));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(MatrixController::Instance->Rows(), 4);
    EXPECT_EQ(LogCount("MATRIX ERROR COLLIDER"), 0);
}
