// The arcade rules on a small field: match three, the bomb's square, floating bubbles, the score, the
// last row and the single end of the match.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "arcade/ball_destroy_checker.h"
#include "arcade/create_line_system.h"
#include "arcade/game_score.h"
#include "arcade/moved_bubble_controller.h"
#include "arcade_fixture.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "platform/ui/ui_text.h"

using arcade::Point;

struct LandingCase {
    const char* name;
    const char* field;  // bubbles before the landing
    Point cell;         // where the flight hands the bubble over
    int kind;
    bool bomb;
    const char* after;  // occupied cells once the removals are done
    int score;
};

class ArcadeLanding : public ArcadeTest, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(ArcadeLanding, RemovesWhatTheRulesSayAndScoresTenForEach) {
    const LandingCase& c = GetParam();
    Build(c.field);
    ASSERT_EQ(arcade::GameScore::Score, 0);
    Land(c.cell, c.kind, c.bomb);
    EXPECT_EQ(Occupied(), c.after);
    EXPECT_EQ(arcade::GameScore::Score, c.score);
    EXPECT_EQ(ends, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArcadeLanding,
    ::testing::Values(
        LandingCase{"AnLOfThreePops", "0:0=1;1:0=1;0:1=2;", {1, 1}, 1, false, "0:1=2;", 30},
        LandingCase{"TwoOfAKindStay", "0:0=1;0:1=2;", {0, 1}, 1, false, "0:0=1;0:1=2;1:0=1;", 0},
        LandingCase{"FourInARowPopTogether", "0:0=3;0:1=3;0:2=3;", {3, 0}, 3, false, "", 40},
        LandingCase{"ABombJoinsAGroupOfItsHiddenKind", "0:0=2;0:1=2b;0:2=0;", {0, 1}, 2, false, "0:2=0;", 30},
        LandingCase{"WhatHungFromThePoppedGroupDrops",
                    "0:0=0;0:1=0;1:1=1;2:1=3;0:4=2;1:4=2;",
                    {2, 0},
                    0,
                    false,
                    "0:4=2;1:4=2;",
                    50},
        LandingCase{
            "ADiagonalDoesNotHoldABubbleUp", "0:0=0;0:1=0;1:2=3;0:3=2;", {2, 0}, 0, false, "0:3=2;", 40},
        // Held up only through a side neighbour, on either side, and along a path that goes down and up.
        LandingCase{"HeldOnlyByItsLeftNeighbourStays",
                    "0:0=2;1:0=2;1:1=3;0:4=0;0:5=0;",
                    {3, 0},
                    0,
                    false,
                    "0:0=2;1:0=2;1:1=3;",
                    30},
        LandingCase{"HeldOnlyByItsRightNeighbourStays",
                    "0:5=2;1:5=2;1:4=3;0:0=0;0:1=0;",
                    {2, 0},
                    0,
                    false,
                    "0:5=2;1:4=3;1:5=2;",
                    30},
        LandingCase{"HeldThroughAWindingPathStays",
                    "0:0=2;1:0=1;2:0=2;2:1=3;2:2=1;1:2=3;0:4=0;0:5=0;",
                    {3, 0},
                    0,
                    false,
                    "0:0=2;1:0=1;1:2=3;2:0=2;2:1=3;2:2=1;",
                    30},
        LandingCase{
            "AShotIntoATakenCellSettlesBelowIt", "0:0=1;1:0=2;", {0, 0}, 3, false, "0:0=1;1:0=2;2:0=3;", 0},
        LandingCase{"ABombClearsItsSquareAndItself",
                    "0:0=0;0:1=1;0:2=2;0:3=3;1:0=1;1:1=2;1:2=3;1:3=0;",
                    {1, 2},
                    3,
                    true,
                    "0:3=3;1:3=0;",
                    70},
        LandingCase{"WhatTheBlastCutsOffDrops",
                    "0:0=0;1:0=1;2:0=2;3:0=3;4:0=0;4:1=1;4:2=2;4:3=3;4:4=1;0:5=2;",
                    {1, 2},
                    3,
                    true,
                    "0:5=2;",
                    100}),
    [](const auto& info) { return std::string(info.param.name); });

struct BlastCase {
    const char* name;
    Point bomb;
    // Column range and row range (inclusive) the square covers on a full field.
    int x0, x1, y0, y1;
};

class ArcadeBlastSquare : public ArcadeTest, public ::testing::WithParamInterface<BlastCase> {};

TEST_P(ArcadeBlastSquare, ReachesOneCellFurtherUpAndLeftAndStopsAtTheEdges) {
    const BlastCase& c = GetParam();
    // Rows 0 ... 8 full, kinds in a pattern with no three alike in a line.
    std::string text;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 6; ++x)
            text += std::to_string(y) + ":" + std::to_string(x) + "=" + std::to_string((x + 2 * y) % 4) + ";";
    Build(text);
    arcade::BallDestroyChecker checker(*field);
    std::vector<Point> got;
    for (const arcade::Bubble* b : checker.GetBoomGroup(c.bomb, 2)) got.push_back(b->Position);
    std::vector<Point> want;
    for (int x = c.x0; x <= c.x1; ++x)
        for (int y = c.y0; y <= c.y1; ++y) want.push_back({x, y});
    EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(Cases, ArcadeBlastSquare,
                         ::testing::Values(BlastCase{"Middle", {2, 4}, 0, 3, 2, 5},
                                           BlastCase{"LeftColumn", {0, 4}, 0, 1, 2, 5},
                                           BlastCase{"RightColumn", {5, 3}, 3, 5, 1, 4},
                                           BlastCase{"TopLeftCorner", {0, 0}, 0, 1, 0, 1},
                                           BlastCase{"RowEightOfTen", {3, 8}, 1, 4, 6, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every bubble still in play is held by the field at its cell and drawn at that cell's corner.
void ExpectDrawnWhereHeld(const arcade::GameField& field) {
    for (const arcade::Bubble* b : platform::FindObjectsOfType<arcade::Bubble>()) {
        if (b->IsDisposed() || !field.Holds(*b)) continue;
        const platform::Vec2 local = b->gameObject().localPosition();
        EXPECT_NEAR(local.x, 0.4f * static_cast<float>(b->Position.X), 1e-4f);
        EXPECT_NEAR(local.y, -0.4f * static_cast<float>(b->Position.Y), 1e-4f);
    }
    int held = 0;
    for (int y = 0; y < field.Height(); ++y)
        for (int x = 0; x < field.Width(); ++x) held += field.GetBubble({x, y}) ? 1 : 0;
    int live = 0;
    for (const arcade::Bubble* b : platform::FindObjectsOfType<arcade::Bubble>())
        live += (!b->IsDisposed() && field.Holds(*b)) ? 1 : 0;
    EXPECT_EQ(held, live);
}

std::string FullColumn(int column) {
    std::string text;
    for (int y = 0; y < 9; ++y)
        text += std::to_string(y) + ":" + std::to_string(column) + "=" + std::to_string(y % 2) + ";";
    return text;
}

TEST_F(ArcadeTest, AShotIntoTheLastRowEndsTheMatchOnceAndIsNotPlaced) {
    Build(FullColumn(0) + "0:3=2;");
    const std::string before = Occupied();
    platform::GameObject& message = world().CreateObject("EndMessage");
    message.SetActive(false);
    auto& digits = world().CreateObject("Digits").AddComponent<platform::UIText>();
    controller->_messageEndGame = &message;
    controller->_scoreEndGame = &digits;

    arcade::Bubble* shot = Land({0, 0}, 3);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(controller->IsEnded());
    EXPECT_FALSE(field->Holds(*shot));
    EXPECT_EQ(Occupied(), before);
    EXPECT_TRUE(message.activeSelf());
    EXPECT_EQ(digits.text, "00000000");

    // Whatever reaches the last row afterwards, the match has ended already.
    Land({0, 0}, 2);
    field->CheckGameOver({3, 9});
    EXPECT_EQ(ends, 1);
}

TEST_F(ArcadeTest, TheScoreOnTheEndMessageHasEightDigits) {
    Build(FullColumn(0) + "0:3=2;0:4=2;");
    auto& digits = world().CreateObject("Digits").AddComponent<platform::UIText>();
    controller->_scoreEndGame = &digits;
    Land({5, 0}, 2);  // three pinks: 30
    Land({0, 0}, 1);  // column 0 is full to row 8
    EXPECT_EQ(digits.text, "00000030");
}

TEST_F(ArcadeTest, EachPeriodTheFieldComesDownARowAndANewRowArrivesInTheSameStep) {
    Build("0:0=1;0:1=2;1:1=3;", true, 1);
    const std::string start = Occupied();
    std::string changed;
    float at = 0.0f;
    for (int frame = 0; frame < 120 && changed.empty(); ++frame) {
        world().RunFrame();
        if (Occupied() != start) {
            changed = Occupied();
            at = platform::Time::time();
        }
    }
    // The first step comes a whole period after the start; the old bubbles are one row lower and
    // row 0 is full again.
    EXPECT_NEAR(at, 1.0f, 1.5f / 60.0f);
    EXPECT_EQ(changed.substr(changed.find("1:0=")), "1:0=1;1:1=2;2:1=3;");
    EXPECT_EQ(std::count(changed.begin(), changed.end(), ';'), 9);
    ExpectDrawnWhereHeld(*field);
}

TEST_F(ArcadeTest, ADescentIntoTheLastRowEndsTheMatchAndLeavesTheFieldWhole) {
    // Row 8 is taken in columns 0 and 2; everything above would have moved down onto them.
    Build(
        "0:0=0;1:0=1;2:0=0;3:0=1;4:0=0;5:0=1;6:0=0;7:0=1;8:0=0;0:2=3;1:2=2;2:2=3;3:2=2;4:2=3;5:2=2;6:2=3;7:2="
        "2;8:2=3;0:4=1;",
        true, 1);
    const std::string before = Occupied();
    for (int frame = 0; frame < 90 && ends == 0; ++frame) world().RunFrame();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(Occupied(), before);
    ExpectDrawnWhereHeld(*field);
    world().RunFrames(120);  // no further descents or rows once it has ended
    EXPECT_EQ(Occupied(), before);
    EXPECT_EQ(ends, 1);
}

TEST_F(ArcadeTest, RemovedBubblesPlayTheirWayOutAndLeaveTheScene) {
    Build("0:0=1;0:1=1;0:3=2;1:3=0;");
    Land({2, 0}, 1);
    EXPECT_EQ(arcade::GameScore::Score, 30);
    EXPECT_EQ(Occupied(), "0:3=2;1:3=0;");
    world().RunFrames(5);
    EXPECT_GE(CountLines(platform::LogLevel::Info, "start"), 3);
    EXPECT_GE(CountLines(platform::LogLevel::Info, "end"), 3);
    int objects = 0;
    for (const arcade::Bubble* b : platform::FindObjectsOfType<arcade::Bubble>())
        objects += b->IsDisposed() ? 0 : 1;
    EXPECT_EQ(objects, 3);  // the two left in the field and the bubble waiting at the launcher
}

TEST_F(ArcadeTest, ABubbleRemovedTwiceLeavesAndScoresOnce) {
    Build("0:0=1;0:1=2;");
    arcade::Bubble* b = field->GetBubble({0, 0});
    ASSERT_NE(b, nullptr);
    b->Dispose();
    b->Dispose();
    EXPECT_EQ(arcade::GameScore::Score, 10);
    EXPECT_EQ(Occupied(), "0:1=2;");
}

TEST_F(ArcadeTest, AShotInFlightIgnoresAnotherShotAndTheNextBubbleWaitsForItsLanding) {
    Build("0:0=1;");
    arcade::MovedBubbleController& launcher = *controller->MovedBubble();
    arcade::Bubble* shot = launcher.CurrentBubble();
    ASSERT_NE(shot, nullptr);
    launcher.Shot({1.0f, 0.0f});  // straight up from the launcher
    world().RunFrames(3);
    const platform::Vec2 velocity = shot->_rigidbody2D->velocity();
    EXPECT_GT(velocity.y, 1.0f);
    launcher.Shot({5.0f, -5.0f});
    world().RunFrames(3);
    EXPECT_NEAR(shot->_rigidbody2D->velocity().x, velocity.x, 1e-4f);
    EXPECT_NEAR(shot->_rigidbody2D->velocity().y, velocity.y, 1e-4f);
    EXPECT_EQ(launcher.CurrentBubble(), shot);
    EXPECT_TRUE(launcher.IsMoving());
}

TEST_F(ArcadeTest, TheShotThatEndsTheMatchBurstsInsteadOfFlyingOn) {
    Build(FullColumn(2));
    arcade::MovedBubbleController& launcher = *controller->MovedBubble();
    arcade::Bubble* shot = launcher.CurrentBubble();
    const arcade::BubbleRef shotRef(shot);
    // Straight up column 2 from below the field: it meets the column's lowest bubble.
    shot->gameObject().SetPosition(field->gameObject().TransformPoint({0.8f, -4.4f}));
    launcher.Shot(field->gameObject().TransformPoint({0.8f, 0.0f}));
    for (int frame = 0; frame < 120 && ends == 0; ++frame) world().RunFrame();
    ASSERT_EQ(ends, 1);
    // On its way out or gone already (this test bubble has no destroy animation to wait for).
    EXPECT_TRUE(!shotRef.alive() || (shotRef->IsDisposed() && !field->Holds(*shotRef)));
    world().RunFrames(2);
    EXPECT_FALSE(shotRef.alive());
    EXPECT_EQ(arcade::GameScore::Score, 0);  // it never was in the field
}

struct KindsCase {
    const char* name;
    int stored;  // "bubbleCount", as a menu or an old version left it
    int kinds;
};

class ArcadeKindsInPlay : public ArcadeTest, public ::testing::WithParamInterface<KindsCase> {};

TEST_P(ArcadeKindsInPlay, StayWithinTheKindsThatHavePictures) {
    platform::Prefs::SetInt("bubbleCount", GetParam().stored);
    Build("0:0=1;");
    EXPECT_EQ(generator->MaxBubbleCount(), GetParam().kinds);
    for (int i = 0; i < 50; ++i) {
        const arcade::Bubble* b = generator->GetBubble();
        EXPECT_LT(static_cast<int>(b->BubbleType), GetParam().kinds);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ArcadeKindsInPlay,
                         ::testing::Values(KindsCase{"FiveChosen", 5, 5}, KindsCase{"NineStored", 9, 6},
                                           KindsCase{"ZeroStored", 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArcadeTest, ANewRowBubbleAFullColumnRefusesIsNeverLeftInTheScene) {
    Build(FullColumn(1));
    auto live = [] {
        int n = 0;
        for (const arcade::Bubble* b : platform::FindObjectsOfType<arcade::Bubble>())
            n += b->IsDisposed() ? 0 : 1;
        return n;
    };
    const int before = live();
    arcade::CreateLineSystem rows(1.0f, *field, *generator);
    rows.CreateLine();
    EXPECT_EQ(ends, 1);  // column 1 had no room
    world().RunFrame();
    // Five columns took their bubble; the sixth was taken away again.
    EXPECT_EQ(live(), before + 5);
    ExpectDrawnWhereHeld(*field);
}
