// The gun game through its real scene: throws that pop and drop, the single end, the descent, the
// probe's attachment, the top border and the names of generated bubbles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "board/board_text.h"
#include "board/bubble_global_container_controller.h"
#include "board/matrix_static.h"
#include "gun_fixture.h"
#include "match/bubble_global_game_state.h"
#include "match/bubble_global_score.h"
#include "platform/collider2d.h"
#include "platform/input.h"
#include "platform/ui/ui_event_system.h"
#include "shooter/bubble_collider_handler.h"
#include "shooter/bubble_end_game_bottom_border.h"
#include "shooter/bubble_game_progress.h"
#include "shooter/e_bubble_gun_game_collide_with_bubble.h"
#include "shooter/top_border_trigger.h"

namespace {

using bubbles::BubbleRef;
using bubbles::MatrixStatic;
using platform::Vec2;
using platform::Vec2Int;

// Gives -1 for a cell without an occupying bubble, so a test can compare kinds without first
// checking the reference.
int Kind(Vec2Int cell) {
    const BubbleRef b = MatrixStatic::GetBubbleInMatrixPosition(cell);
    return MatrixStatic::IsOccupied(b) ? b->BubbleGroup : -1;
}

// Compares references, not objects, so it can also be asked about a bubble that has already been
// destroyed.
bool InAllBubbles(const BubbleRef& b) {
    const auto& all = bubbles::BubbleGlobalContainer::Instance->AllBubbles;
    return std::find(all.begin(), all.end(), b) != all.end();
}

class GunGameTest : public GunTest {};

// The thrown 0 lands at column 5, row 1, beside the three zeros, which makes a group of 4. The two
// threes in row 2 hung from the zero at column 3, row 1, so they lose their hold and drop.
TEST_F(GunGameTest, AThrowPopsItsGroupOnceAndDropsTheClusterItHeld) {
    Gun(GunBoard({"22..0..22", "...00....", "..33....."}));
    OnlyKind(0);
    ASSERT_TRUE(Rest());
    // References are taken before the throw, since these cells are empty afterwards; alive() then
    // tells whether the objects themselves are gone, not just their places in the matrix.
    const BubbleRef hanging = MatrixStatic::GetBubbleInMatrixPosition({2, 2});
    const BubbleRef popped = MatrixStatic::GetBubbleInMatrixPosition({4, 0});
    const bubbles::ThrowPrediction p = Throw(Centre(5, 1));
    ASSERT_TRUE(Landed(0));
    EXPECT_EQ(Last().cell, Vec2Int(5, 1));
    EXPECT_EQ(p.cell, Last().cell);
    EXPECT_FALSE(Last().viaTop);
    EXPECT_EQ(Last().popped, 4);
    EXPECT_EQ(Last().dropped, 2);
    // 10 per popped bubble, once; the dropped ones score nothing.
    EXPECT_EQ(Score(), 40);
    EXPECT_EQ(bubbles::MatrixBoardText(), GunBoard({"22.....22"}));
    EXPECT_FALSE(hanging.alive());
    EXPECT_FALSE(popped.alive());
    EXPECT_EQ(bubbles::BubbleGlobalContainer::Instance->SelectedBubbles.size(), 0u);
}

// The same pop, but here the threes touch the 2 at column 1, row 2, which hangs from the twos
// above it up to row 0. Losing the zero overhead therefore drops nothing.
TEST_F(GunGameTest, AClusterStillHeldSidewaysStays) {
    Gun(GunBoard({"22..0..22", ".2.00....", ".233....."}));
    OnlyKind(0);
    ASSERT_TRUE(Rest());
    Throw(Centre(5, 1));
    ASSERT_TRUE(Landed(0));
    EXPECT_EQ(Last().popped, 4);
    EXPECT_EQ(Last().dropped, 0);
    EXPECT_EQ(bubbles::MatrixBoardText(), GunBoard({"22.....22", ".2.......", ".233....."}));
}

// The end marker one row below the board is no wall: a shot beside column 0 near the bottom meets the
// bubble it touches first, at its surface, whether the probe reaches the marker too or not.
struct EndMarkerCase {
    Vec2 aim;
    bool lands;  // false: the bubble met lies in the bottom row and the shot below it, so the match ends
};

class GunEndMarkerTest : public GunTest, public ::testing::WithParamInterface<EndMarkerCase> {};

TEST_P(GunEndMarkerTest, DoesNotHoldUpTheContact) {
    const Vec2 aim = GetParam().aim;
    Gun(GunBoard({".1", ".2", ".1", ".2", ".1", ".2"}, 6));
    OnlyKind(0);
    ASSERT_TRUE(Rest());
    ASSERT_EQ(scene.board->Rows(), 6);
    const bubbles::ThrowPrediction p = Throw(aim);
    const bool landed = Landed(0);
    if (!GetParam().lands) {
        EXPECT_TRUE(bubbles::GunMatchEnded());
        return;
    }
    ASSERT_TRUE(landed);
    EXPECT_FALSE(bubbles::GunMatchEnded());
    EXPECT_EQ(p.cell, Last().cell);
    EXPECT_EQ(Last().cell, Vec2Int(0, 5));
    // Never sunk into a bubble: the cells are one bubble wide.
    for (int row = 0; row < 6; ++row)
        EXPECT_GE(Vec2::Distance(Last().rest, Centre(1, row)), 0.6f - 0.005f) << row;
}

INSTANTIATE_TEST_SUITE_P(BesideColumnZero, GunEndMarkerTest,
                         ::testing::Values(EndMarkerCase{{-2.0f, -0.5f}, true},
                                           EndMarkerCase{{-2.4f, -0.5f}, false},
                                           EndMarkerCase{{-2.45f, -0.3f}, false}));

// The board holds nothing but ones, so the thrown 2 makes a group of 1, which stays where it
// landed and scores nothing.
TEST_F(GunGameTest, ASmallGroupStaysAndLeavesNoStaleSelectionToPop) {
    Gun(GunBoard({"110111011", "1.......1"}));
    OnlyKind(2);
    ASSERT_TRUE(Rest());
    Throw(Centre(4, 1));
    ASSERT_TRUE(Landed(0));
    EXPECT_EQ(Last().popped, 0);
    EXPECT_EQ(Score(), 0);
    EXPECT_EQ(Kind(Last().cell), 2);
}

TEST_F(GunGameTest, SeveralContactRunsOfOneThrowPopAndScoreItsGroupOnce) {
    Gun(GunBoard({"000111222", "........."}));
    ASSERT_TRUE(Rest());
    // A bubble of kind 0 in flight, resting under the first group: three contact events arrive for it,
    // as they do when its probe meets two bubbles and finds itself.
    platform::GameObject& o = platform::World::Get().Instantiate(
        scene.settings->_currentBubblePreset->Bubbles[0], Centre(1, 1) + Vec2{0.02f, -0.05f});
    auto* thrown = o.GetComponent<bubbles::BubbleBehaviour>();
    thrown->SetIsMoving(true);
    Frames(1);
    const BubbleRef self(thrown);
    scene.gun->OnBubbleCollide(self, MatrixStatic::GetBubbleInMatrixPosition({0, 0}));
    scene.gun->OnBubbleCollide(self, MatrixStatic::GetBubbleInMatrixPosition({1, 0}));
    scene.gun->OnBubbleCollide(self, self);
    ASSERT_TRUE(Landed(0));
    // Waits well past the landing so that a second pop or score from the repeated contacts would
    // show. The three zeros and the thrown one give 4 times 10.
    Frames(120);
    EXPECT_EQ(scene.gun->Landings(), 1);
    EXPECT_EQ(Score(), 40);
    EXPECT_EQ(bubbles::MatrixBoardText(), GunBoard({"...111222"}));
}

TEST_F(GunGameTest, TheBottomBorderEndsTheMatchOnceWithItsLogLine) {
    std::vector<std::string> rows(12, ".........");
    rows[0] = "1........";
    rows[11] = "2........";
    Gun(GunBoard(rows), true, 0.5f);
    int ends = 0;
    scene.state->OnEndGame.Add(nullptr, "count", [&ends] { ++ends; });
    // 45 frames take in one 0.5 s period; the next test counts one descent in the same time.
    Frames(45);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(bubbles::GunMatchEnded());
    // A later snap outside the board, or another bottom test, is silent.
    scene.board->checkEndGame({-1, -1});
    scene.bottom->CheckEndGame();
    Frames(60);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(LogCount("end game matrix controller"), 1);
    // Nothing moved down: the end came before the descent.
    EXPECT_EQ(scene.progress->Steps(), 0);
}

// The column fills rows 0 to 10, so the bottom test of the first step finds row 11 empty and the
// shift goes ahead. That shift puts a 1 in row 11, and the second step ends the match before
// shifting, which keeps Steps at 1.
TEST_F(GunGameTest, ABubbleThatADescentBringsToTheBottomRowIsSeenAtTheNextStep) {
    std::vector<std::string> rows(12, ".........");
    for (int r = 0; r <= 10; ++r) rows[static_cast<size_t>(r)] = "1........";
    Gun(GunBoard(rows), true, 0.5f);
    Frames(45);
    ASSERT_EQ(scene.progress->Steps(), 1);
    EXPECT_FALSE(bubbles::GunMatchEnded());
    // The matrix follows the scene after the shift: the column reaches the bottom row in both.
    EXPECT_EQ(Kind({0, 11}), 1);
    const std::string matrix = bubbles::MatrixBoardText();
    // Reading the scene again must give the same text; a difference would mean the shift moved the
    // objects and the matrix apart.
    scene.board->RaycastAllObjects();
    EXPECT_EQ(bubbles::MatrixBoardText(), matrix);
    Frames(40);
    EXPECT_TRUE(bubbles::GunMatchEnded());
    EXPECT_EQ(scene.progress->Steps(), 1);
}

TEST_F(GunGameTest, ADescentLeavesTheBubbleInFlightWhereItIsAndItSnapsToTheShiftedBoard) {
    Gun(std::nullopt, true, 1.3f);
    ASSERT_TRUE(Rest());
    const BubbleRef flying = scene.launcher->lastSpawnBubble;
    Throw({0.3f, 2.0f}, false);
    float lastY = flying->gameObject().position().y;
    bool stepSeenInFlight = false;
    for (int i = 0; i < 300 && scene.gun->Landings() == 0; ++i) {
        const int steps = scene.progress->Steps();
        Frames(1);
        const float y = flying->gameObject().position().y;
        if (scene.progress->Steps() != steps && flying->IsMoving()) {
            stepSeenInFlight = true;
            // Flying on (or still, in a frame without a physics step), not moved a row down.
            EXPECT_GE(y, lastY);
        }
        lastY = y;
    }
    // Without a descent during the flight the loop would have compared nothing of interest, and
    // the test would pass emptily.
    ASSERT_TRUE(stepSeenInFlight);
    ASSERT_TRUE(Landed(0) || scene.gun->Landings() == 1);
    Frames(10);
    const Vec2Int cell = Last().cell;
    ASSERT_GE(cell.y, 1);
    EXPECT_EQ(MatrixStatic::GetBubbleInMatrixPosition(cell), flying);
    EXPECT_EQ(flying->gameObject().position(), Centre(cell.x, cell.y));
    EXPECT_FALSE(MatrixStatic::GetNeighbors(cell).empty());
}

TEST_F(GunGameTest, TheFlightStateAttachesTheProbeAndTheGeneratedBubblesKeepTheirNames) {
    Gun(std::nullopt, true, 2.0f);
    ASSERT_TRUE(Rest());
    auto* w = &platform::World::Get();
    // Names read row first, then column: 2-4 is row 2, column 4. A row added by a descent has n in
    // place of the row number.
    for (const char* name : {"0-0", "2-4", "4-8"}) EXPECT_NE(w->Find(name), nullptr) << name;
    const BubbleRef waiting = scene.launcher->lastSpawnBubble;
    ASSERT_NE(waiting->GetComponent<bubbles::BubbleColliderHandler>(), nullptr);
    EXPECT_FALSE(waiting->GetComponent<platform::CircleCollider2D>()->isTrigger());
    // The waiting bubble has the handler although nothing was thrown yet. Ending its flight state
    // removes the handler and turns the collider into a trigger, which is checked a frame later.
    waiting->SetIsMoving(false);
    Frames(1);
    EXPECT_EQ(waiting->GetComponent<bubbles::BubbleColliderHandler>(), nullptr);
    EXPECT_TRUE(waiting->GetComponent<platform::CircleCollider2D>()->isTrigger());
    Frames(70);
    ASSERT_EQ(scene.progress->Steps(), 1);
    for (const char* name : {"n-0", "n-8"}) EXPECT_NE(w->Find(name), nullptr) << name;
}

TEST_F(GunGameTest, AtTheCeilingABubbleTakesTheNearestFreeSlotAndNeverATakenOne) {
    Gun(GunBoard({"....1...."}));
    ASSERT_TRUE(Rest());
    auto* top = platform::FindObjectOfType<bubbles::TopBorderTrigger>();
    // Runs the border's routine by hand on a bubble placed at the given point. Kind 3 differs from
    // the 1 on the board, so the landing bubbles form no group that could pop.
    auto shoot = [&](Vec2 at) {
        platform::GameObject& o =
            platform::World::Get().Instantiate(scene.settings->_currentBubblePreset->Bubbles[3], at);
        auto* b = o.GetComponent<bubbles::BubbleBehaviour>();
        b->SetIsMoving(true);
        top->StartRoutine(top->BubbleEnter(BubbleRef(b)));
        Frames(12);
        return BubbleRef(b);
    };
    // Nearest slot free: pinned there, named after it.
    const BubbleRef free = shoot(Centre(2, 0) + Vec2{0.1f, 0.05f});
    EXPECT_EQ(MatrixStatic::GetMatrixPositionBubbleInMatrix(free), Vec2Int(2, 0));
    EXPECT_EQ(free->gameObject().name(), "0-2");
    // Nearest slot taken: snapped from where it entered instead, next to the one there.
    const BubbleRef taken = shoot(Centre(4, 0) + Vec2{0.1f, 0.05f});
    // The entry point is 0.1 to the right of column 4's centre, so column 5 is nearer than column
    // 3, which is free as well.
    EXPECT_EQ(MatrixStatic::GetMatrixPositionBubbleInMatrix(taken), Vec2Int(5, 0));
    EXPECT_EQ(taken->gameObject().position(), Centre(5, 0));
    EXPECT_EQ(Kind({4, 0}), 1);
    EXPECT_TRUE(scene.gun->LastLanding()->viaTop);
}

TEST_F(GunGameTest, FinalDestructionTakesAPoppedBubbleOutOfEverySharedList) {
    Gun(GunBoard({"000111222"}));
    OnlyKind(0);
    ASSERT_TRUE(Rest());
    const BubbleRef popped = MatrixStatic::GetBubbleInMatrixPosition({1, 0});
    // Membership is checked before the throw too, so that its absence at the end proves a removal.
    ASSERT_TRUE(InAllBubbles(popped));
    // Every bubble knows the scene's list controller from its creation; its removal goes through it.
    EXPECT_EQ(popped->_containerController.get(), bubbles::BubbleGlobalContainerController::instance.get());
    Throw(Centre(0, 1));
    ASSERT_TRUE(Landed(0));
    EXPECT_FALSE(popped.alive());
    EXPECT_FALSE(InAllBubbles(popped));
    EXPECT_EQ(Score(), 40);
}

}  // namespace

namespace {

// Drives the thrower through injected mouse events instead of direct calls, so input and the UI
// event system are installed on top of the gun fixture's own set-up.
class GunInputTest : public GunTest {
  protected:
    void SetUp() override {
        GunTest::SetUp();
        platform::Input::Install();
        platform::UIEventSystem::Install();
    }
    platform::Vec2 Screen(Vec2 world) const { return platform::Camera::main()->WorldToScreenPoint(world); }
};

TEST_F(GunInputTest, ADragShowsThePreviewWithTheColliderOffAndTheReleaseThrowsWhereItPointed) {
    Gun(GunBoard({"000111222", "1.......2"}));
    ASSERT_TRUE(Rest());
    const BubbleRef waiting = scene.launcher->lastSpawnBubble;
    platform::Input::InjectMouseDown(Screen({1.5f, 1.0f}));
    Frames(1);
    platform::Input::InjectMouseMove(Screen({1.2f, 1.0f}));
    Frames(1);
    ASSERT_TRUE(scene.preview->Visible);
    EXPECT_FALSE(waiting->GetComponent<platform::CircleCollider2D>()->enabled());
    const bubbles::ThrowPrediction p = scene.preview->LastPrediction();
    ASSERT_TRUE(p.landed);
    // Released at the point of the last move, so the prediction read above belongs to this very
    // throw and its cell can be compared with the landing.
    platform::Input::InjectMouseUp(Screen({1.2f, 1.0f}));
    Frames(1);
    EXPECT_FALSE(scene.preview->Visible);
    EXPECT_TRUE(waiting->GetComponent<platform::CircleCollider2D>()->enabled());
    EXPECT_EQ(scene.thrower->Throws(), 1);
    ASSERT_TRUE(Landed(0));
    EXPECT_EQ(Last().cell, p.cell);
}

TEST_F(GunInputTest, ReleasesThatThrowNothingOrTheLastAcceptedAim) {
    Gun(GunBoard({"000111222"}));
    // Before the first bubble exists a release does nothing.
    platform::Input::InjectClick(Screen({0.0f, 1.0f}));
    // This early release throws nothing, yet its aim is kept, and the low release further down
    // falls back on it.
    Frames(3);
    EXPECT_EQ(scene.thrower->Throws(), 0);
    ASSERT_TRUE(Rest());
    // Below the elevation limit: the throw goes towards the last accepted aim, here the early release's.
    const Vec2 low = scene.thrower->InitStartPos() + Vec2{2.0f, 0.3f};
    // The low point rises 0.3 over 2.0, about 8.5 degrees, which sinCheck refuses: it returns the
    // earlier accepted point instead.
    EXPECT_EQ(scene.thrower->sinCheck(scene.thrower->InitStartPos(), Screen(low)), Screen({0.0f, 1.0f}));
    platform::Input::InjectClick(Screen(low));
    Frames(3);
    EXPECT_EQ(scene.thrower->Throws(), 1);
    EXPECT_NEAR(scene.thrower->targetPos.x, 0.0f, 1e-4f);
    EXPECT_NEAR(scene.thrower->targetPos.y, 1.0f, 1e-4f);
    // A release while the bubble flies does nothing.
    platform::Input::InjectClick(Screen({0.0f, 1.0f}));
    Frames(3);
    EXPECT_EQ(scene.thrower->Throws(), 1);
}

}  // namespace

namespace {

class GunHoldTest : public GunTest {};

TEST_F(GunHoldTest, ABubbleThatAttachedToAPoppingOneDropsOnceThatOneIsGone) {
    Gun(GunBoard({"....0....", "....0...."}));
    OnlyKind(0);
    ASSERT_TRUE(Rest());
    Throw(Centre(4, 3));
    // Stops at the landing itself. Landed would wait for the board to come to rest, and by then
    // the popping group would be gone, with nothing left for the second bubble to attach to.
    for (int i = 0; i < 600 && scene.gun->Landings() == 0; ++i) Frames(1);
    ASSERT_EQ(scene.gun->Landings(), 1);
    ASSERT_EQ(Last().popped, 3);
    // The group is still popping; a second bubble arrives under it and holds on to it.
    platform::GameObject& o = platform::World::Get().Instantiate(
        scene.settings->_currentBubblePreset->Bubbles[1], Centre(4, 3) + Vec2{0.0f, -0.02f});
    auto* late = o.GetComponent<bubbles::BubbleBehaviour>();
    late->SetIsMoving(true);
    o.AddComponent<bubbles::EBubbleGunGameCollideWithBubble>();
    // The bubble is destroyed by the end, so its fate is asked through a reference; the raw
    // pointer would not survive it.
    const BubbleRef lateRef(late);
    for (int i = 0; i < 600 && scene.gun->Landings() < 2; ++i) Frames(1);
    ASSERT_EQ(scene.gun->Landings(), 2);
    // The thrown 0 had settled at row 2 under the two zeros, so row 3 is the next cell down and
    // the late bubble holds on to a popping neighbour.
    EXPECT_EQ(Last().cell, Vec2Int(4, 3));
    // Once the popped group is gone nothing holds it: it is dropped, not left hanging.
    ASSERT_TRUE(Landed(1));
    Frames(60);
    EXPECT_FALSE(lateRef.alive());
    EXPECT_EQ(bubbles::MatrixBoardText(), GunBoard({}));
}

}  // namespace
