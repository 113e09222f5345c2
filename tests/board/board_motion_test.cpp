#include "board/bubble_global_container.h"
#include "board/bubble_mover_down_system.h"
#include "board/bubble_tap_game_movier.h"
#include "board/matrix_controller.h"
#include "board/matrix_static.h"
#include "board_fixture.h"
#include "generation/bubble_game_setting.h"
#include "match/bubble_global_game_state.h"
#include "tapgame/bubble_tap_game_controller.h"

using bubbles::BubbleRef;
using bubbles::MatrixStatic;
using platform::Vec2;

namespace {
BubbleRef At(int x, int y) { return MatrixStatic::GetBubbleInMatrixPosition({x, y}); }

bubbles::BubbleMoverDownSystem* MoverOf(const BubbleRef& b) {
    return b->GetComponent<bubbles::BubbleMoverDownSystem>();
}

bool AnyMoving() {
    for (auto* m : platform::FindObjectsOfType<bubbles::BubbleMoverDownSystem>())
        if (m->repos) return true;
    return false;
}
}  // namespace

class BoardMotionTest : public BoardTest {
  protected:
    // Slows the board down so that a test can act while bubbles are still travelling.
    static void SlowMotion(float speed) {
        bubbles::BubbleGameSetting::Instance->CurrentBubbleSettingsPreset.speed = speed;
    }
    static void Pop(const BubbleRef& b) {
        bubbles::BubbleTapGameController::instance->TapBubble(b);
        bubbles::BubbleTapGameController::instance->TapBubble(b);
    }
    // Runs frames until settled, checking on every frame that a moving board is never taken for a settled
    // one: while anything travels the count is positive and EndMoveAllBubble is false.
    bool SettleWatching(int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            Frames(1);
            if (AnyMoving()) {
                EXPECT_GT(MatrixStatic::Count(), 0) << "frame " << i;
                EXPECT_FALSE(MatrixStatic::EndMoveAllBubble) << "frame " << i;
            }
            if (bubbles::IsTapBoardSettled()) return true;
        }
        return false;
    }
    static void ExpectBoardAtRest() {
        EXPECT_EQ(MatrixStatic::Count(), 0);
        EXPECT_TRUE(MatrixStatic::EndMoveAllBubble);
        for (int y = 0; y < MatrixStatic::Rows(); ++y)
            for (int x = 0; x < MatrixStatic::Columns(); ++x) {
                const BubbleRef b = At(x, y);
                if (!MatrixStatic::IsOccupied(b)) continue;
                EXPECT_LT((b->gameObject().position() - bubbles::CellWorldPosition(x, y)).Length(), 1e-3f)
                    << "cell " << x << "," << y;
            }
    }
};

TEST_F(BoardMotionTest, ARetargetedBubbleKeepsItsSpeedAndAnArrivedOneStartsFromRest) {
    auto& o = platform::World::Get().CreateObject("Mover");
    auto& mover = o.AddComponent<bubbles::BubbleMoverDownSystem>();
    mover.SetNewSettings(0.1f, 2.0f, 0.001f);
    mover.Reposition(Vec2{0.0f, -10.0f});
    Frames(20);
    const float travelling = mover.speedNow;
    EXPECT_GT(travelling, 1.0f);
    mover.Reposition(Vec2{0.0f, -0.9f});
    EXPECT_EQ(mover.speedNow, travelling);
    for (int i = 0; i < 200 && mover.repos; ++i) Frames(1);
    ASSERT_FALSE(mover.repos);
    EXPECT_EQ(o.position(), (Vec2{0.0f, -0.9f}));
    EXPECT_EQ(mover.speedNow, 0.0f);
    mover.Reposition(Vec2{0.0f, -5.0f});
    Frames(1);
    EXPECT_FLOAT_EQ(mover.speedNow, 2.0f * 0.1f);
}

TEST_F(BoardMotionTest, ANewBubbleTakesTheLowestFreeCellOfItsColumnAtOnce) {
    Board(BoardText({".", ".", ".", ".", "0"}));
    ASSERT_TRUE(Settle());
    const auto& templates = bubbles::BubbleGameSetting::Instance->_currentBubblePreset->Bubbles;
    auto& o = platform::Instantiate(templates[1], bubbles::CellWorldPosition(0, -1));
    const BubbleRef fresh(o.GetComponent<bubbles::BubbleBehaviour>());
    MatrixStatic::EndMoveAllBubble = false;
    bubbles::BubbleTapGameMovier::Instance->AddBubbleMoveBehaviourNewBubble(fresh);
    EXPECT_TRUE(At(0, 3) == fresh);
    EXPECT_EQ(MatrixStatic::Count(), 1);
    bubbles::MatrixController::Instance->CheckEndMove();
    ASSERT_TRUE(SettleWatching());
    EXPECT_EQ(bubbles::TapBoardText(), BoardText({".", ".", ".", "1", "0"}));
    ExpectBoardAtRest();
}

TEST_F(BoardMotionTest, RowOrderingStartsTheBottomFirstOneStepApart) {
    Board(BoardText({".", ".", "1", ".", "2"}));
    ASSERT_TRUE(Settle());
    const BubbleRef upper = At(0, 2), lower = At(0, 4);
    const Vec2 up = bubbles::CellWorldPosition(0, 0), upLow = bubbles::CellWorldPosition(0, 1);
    const bubbles::OrderingLists order =
        MatrixStatic::GetBubblesRowsInGroupMatrix({upper, lower}, {up, upLow});
    ASSERT_EQ(order.bubbles.size(), 2u);
    EXPECT_TRUE(order.bubbles[0][0] == lower);
    EXPECT_EQ(order.positions[0][0], upLow);
    EXPECT_TRUE(order.bubbles[1][0] == upper);

    // Started through the staggered starter, the lower one moves first and the upper one 0.02 s later.
    MatrixStatic::AddMove(*upper.get());
    MatrixStatic::AddMove(*lower.get());
    bubbles::BubbleTapGameMovier::Instance->AddBubblesMoveBehaviourRowsMatrix({upper, lower}, {up, upLow});
    double lowerStart = -1, upperStart = -1;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        if (lowerStart < 0 && MoverOf(lower) && MoverOf(lower)->repos)
            lowerStart = platform::Time::timeAsDouble();
        if (upperStart < 0 && MoverOf(upper) && MoverOf(upper)->repos)
            upperStart = platform::Time::timeAsDouble();
    }
    ASSERT_GE(lowerStart, 0);
    ASSERT_GE(upperStart, 0);
    EXPECT_NEAR(upperStart - lowerStart, 0.02, 1.0 / 60.0 + 1e-6);
    EXPECT_GT(upperStart, lowerStart);
}

TEST_F(BoardMotionTest, AfterTheMatchNothingStartsMovingAndTheBoardCountsAsSettled) {
    Board(BoardText({"1", "0", "0"}));
    ASSERT_TRUE(Settle());
    const BubbleRef top = At(0, 0);
    Tap(0, 1);
    Tap(0, 1);
    // The end comes after the resolution was decided but before its motion starts.
    for (int i = 0; i < 60 && MatrixStatic::EndMoveAllBubble; ++i) Frames(1);
    ASSERT_FALSE(MatrixStatic::EndMoveAllBubble);
    bubbles::BubbleGlobalGameState::Instance->SetEndGame();
    EXPECT_TRUE(MatrixStatic::EndMoveAllBubble);
    Frames(30);
    EXPECT_FALSE(AnyMoving());
    EXPECT_EQ(MatrixStatic::Count(), 0) << "a move that never starts gives its token back";
}

// Moves that overlap: the count must come back to exactly 0 once, and only once, everything has stopped.
TEST_F(BoardMotionTest, ASecondPopRetargetsBubblesThatAreStillFalling) {
    Board(BoardText({"1", "2", "3", "4", "0", "0", "5", "5"}));
    ASSERT_TRUE(Settle());
    SlowMotion(1.5f);
    Pop(At(0, 6));
    // Wait until the first fall is under way, then pop the pair that is falling.
    for (int i = 0; i < 300 && !AnyMoving(); ++i) Frames(1);
    ASSERT_TRUE(AnyMoving());
    const BubbleRef falling = At(0, 6);
    ASSERT_TRUE(MoverOf(falling) && MoverOf(falling)->repos);
    EXPECT_EQ(MatrixStatic::Count(), 6);
    Pop(falling);
    ASSERT_TRUE(SettleWatching());
    EXPECT_EQ(bubbles::TapBoardText(), BoardText({".", ".", ".", ".", "1", "2", "3", "4"}));
    ExpectBoardAtRest();
}

TEST_F(BoardMotionTest, ABubbleDestroyedWhileTravellingGivesItsMoveBack) {
    Board(BoardText({"1", "2", "3", "0", "0"}));
    ASSERT_TRUE(Settle());
    SlowMotion(1.0f);
    Pop(At(0, 4));
    for (int i = 0; i < 300 && !AnyMoving(); ++i) Frames(1);
    ASSERT_TRUE(AnyMoving());
    EXPECT_EQ(MatrixStatic::Count(), 3);
    // One vanishes outright, one is popped on the way down.
    platform::Destroy(&At(0, 2)->gameObject());
    At(0, 3)->DestroyBubble();
    ASSERT_TRUE(SettleWatching());
    EXPECT_EQ(bubbles::TapBoardText(), BoardText({".", ".", ".", ".", "3"}));
    ExpectBoardAtRest();
}

TEST_F(BoardMotionTest, RefillDuringAResolutionStillSettlesExactly) {
    bubbles::TapGameSceneOptions options;
    options.refill = true;
    Board(BoardText({"12", "34", "00", "00"}), options);
    ASSERT_TRUE(Settle());
    SlowMotion(2.0f);
    Pop(At(0, 3));
    // Refill drops new bubbles into the top cells the fall empties, while the fall is still going on.
    bool refilledWhileFalling = false;
    for (int i = 0; i < 600; ++i) {
        Frames(1);
        if (AnyMoving()) {
            EXPECT_GT(MatrixStatic::Count(), 0);
            EXPECT_FALSE(MatrixStatic::EndMoveAllBubble);
        }
        refilledWhileFalling =
            refilledWhileFalling ||
            (AnyMoving() && bubbles::BubbleGlobalContainer::Instance->AllBubbles.size() > 4);
        if (bubbles::IsTapBoardSettled() && bubbles::BubbleGlobalContainer::Instance->AllBubbles.size() == 8)
            break;
    }
    EXPECT_TRUE(refilledWhileFalling);
    ASSERT_TRUE(bubbles::IsTapBoardSettled());
    EXPECT_EQ(bubbles::TapBoardText().find("=-1"), std::string::npos) << bubbles::TapBoardText();
    ExpectBoardAtRest();
}

TEST_F(BoardMotionTest, OverlappingColumnClosingChainsSettleOnceAtTheEnd) {
    bubbles::TapGameSceneOptions options;
    options.mode = bubbles::TypeMoveGroup::Left;
    options.motion = bubbles::TypeRepositions::Rows;
    Board(BoardText({"0123", "0123", "0123"}), options);
    ASSERT_TRUE(Settle());
    SlowMotion(2.0f);
    Pop(At(1, 0));
    for (int i = 0; i < 300 && !AnyMoving(); ++i) Frames(1);
    Pop(At(3, 0));
    ASSERT_TRUE(SettleWatching());
    EXPECT_EQ(bubbles::TapBoardText(), BoardText({"..02", "..02", "..02"}));
    ExpectBoardAtRest();
}

// A new bubble is assigned the lowest free cell of its column and may have to pass occupied cells to get
// there. A pop while it is on its way must count its fall from that cell, not from where it happens to
// be: counting from above would send it two rows down, onto the bubble below, and lose that one.
TEST_F(BoardMotionTest, AFallIsCountedFromTheAssignedCellNotFromWhereTheBubbleIs) {
    Board(BoardText({"00", ".0", "00", "12"}));
    ASSERT_TRUE(Settle());
    SlowMotion(0.5f);
    const auto& templates = bubbles::BubbleGameSetting::Instance->_currentBubblePreset->Bubbles;
    auto& o = platform::Instantiate(templates[3], bubbles::CellWorldPosition(0, -1));
    const BubbleRef fresh(o.GetComponent<bubbles::BubbleBehaviour>());
    MatrixStatic::EndMoveAllBubble = false;
    bubbles::BubbleTapGameMovier::Instance->AddBubbleMoveBehaviourNewBubble(fresh);
    bubbles::MatrixController::Instance->CheckEndMove();
    ASSERT_TRUE(At(0, 1) == fresh);
    Pop(At(1, 1));
    ASSERT_TRUE(SettleWatching());
    EXPECT_EQ(bubbles::TapBoardText(), BoardText({"..", "..", "3.", "12"}));
    ExpectBoardAtRest();
}

// Staggered starts: the first pop's batch starts its top bubble last. A second pop that re-assigns that
// bubble starts it earlier; when the first batch's turn comes it must not send it back to its old cell.
TEST_F(BoardMotionTest, AStaggeredBatchStartsEachBubbleTowardsItsCurrentCell) {
    bubbles::TapGameSceneOptions options;
    options.motion = bubbles::TypeRepositions::Rows;
    Board(BoardText({"345", "254", "032", "023", "454", "111"}), options);
    ASSERT_TRUE(Settle());
    Pop(At(0, 5));
    for (int i = 0; i < 120 && MatrixStatic::EndMoveAllBubble; ++i) Frames(1);
    ASSERT_FALSE(MatrixStatic::EndMoveAllBubble);
    Frames(2);
    ASSERT_EQ(At(0, 4)->BubbleGroup, 0);
    Pop(At(0, 4));
    ASSERT_TRUE(SettleWatching());
    EXPECT_EQ(bubbles::TapBoardText(), BoardText({"...", ".45", ".54", "332", "223", "454"}));
    ExpectBoardAtRest();
}

TEST_F(BoardMotionTest, ABoardLeftWhileFallingDoesNotLeaveTheNextOneUnsettled) {
    Board(BoardText({"1", "2", "0", "0"}));
    ASSERT_TRUE(Settle());
    SlowMotion(0.5f);
    Pop(At(0, 3));
    for (int i = 0; i < 300 && !AnyMoving(); ++i) Frames(1);
    ASSERT_TRUE(AnyMoving());
    ASSERT_FALSE(MatrixStatic::EndMoveAllBubble);
    // The scene goes away mid-fall; the settling state is scene-independent and is not reset here.
    platform::World::Reset();
    EXPECT_EQ(MatrixStatic::Count(), 0) << "the travelling bubbles gave their moves back";
    Board(BoardText({"00", "12"}));
    ASSERT_TRUE(Settle());
    Tap(0, 0);
    ASSERT_EQ(bubbles::BubbleGlobalContainer::Instance->SelectedBubbles.size(), 2u);
    bubbles::BubbleTapGameController::instance->TapSomeWere();
    EXPECT_TRUE(bubbles::BubbleGlobalContainer::Instance->SelectedBubbles.empty());
}
