/*
 * Runs tap matches frame by frame and checks how they end: by the clock, by the detector that
 * finds no possible move, or by a direct SetEndGame. Clock builds just the match state and a
 * timer, while Board builds a playable scene from rows of digits, where equal digits are equal
 * bubbles and a dot is an empty cell. Sixty frames make one second of game time. Ends are counted
 * through the OnEndGame event or the "End Game!" log line, and one match can produce more than
 * one.
 */
#include "../board/board_fixture.h"
#include "board/bubble_global_container.h"
#include "board/bubble_mover_down_system.h"
#include "board/matrix_static.h"
#include "generation/bubble_game_setting.h"
#include "match/bubble_end_game_message.h"
#include "match/bubble_game_time.h"
#include "match/bubble_global_game_state.h"
#include "match/bubble_global_score.h"
#include "match/bubbles_tap_end_game_nothing_turns.h"

using bubbles::BubbleGameTime;
using bubbles::BubbleGlobalGameState;

namespace {
// Counts OnEndGame calls.
struct EndListener : platform::Component {
    int ends = 0;
    // Instance must be set by the time Start runs, which is why Clock puts this component on the
    // object that already carries the game state.
    void Start() override { BubbleGlobalGameState::Instance->OnEndGame.Add(this, &EndListener::End); }
    void End() { ++ends; }
};
}  // namespace

class MatchFlowTest : public BoardTest {
  protected:
    // Just the match state and a clock, so long matches run fast.
    BubbleGameTime& Clock(bool unlimited = false) {
        platform::World& w = platform::World::Get();
        // Awake is held back until all three components are in place, so the clock already has its
        // IsUnlimitTime when it wakes.
        w.BeginDeferAwake();
        auto& o = w.CreateObject("Match");
        o.AddComponent<BubbleGlobalGameState>();
        auto& clock = o.AddComponent<BubbleGameTime>();
        clock.IsUnlimitTime = unlimited;
        listener = &o.AddComponent<EndListener>();
        w.EndDeferAwake();
        return clock;
    }
    // Belongs to the world: it is null until Clock is called, and a World::Reset leaves it stale
    // until the next Clock call.
    EndListener* listener = nullptr;
};

TEST_F(MatchFlowTest, TheClockShowsTheLengthFirstAndEndsOneSecondAfterZero) {
    struct Case {
        const char* name;
        int stored;  // -1: no stored setting
        const char* first;
        int endSec;
    };
    for (const Case c :
         {Case{"absent", -1, "1:00", 61}, Case{"level 0", 0, "1:00", 61}, Case{"level 1", 1, "2:00", 121},
          Case{"level 2", 2, "5:00", 301}, Case{"unknown level keeps the first pass's 59", 7, "0:59", 60}}) {
        SCOPED_TRACE(c.name);
        // Each case needs a new world and empty settings, or it would inherit the previous match
        // and its bubbleTime.
        platform::World::Reset();
        platform::Prefs::DeleteAll();
        if (c.stored >= 0) platform::Prefs::SetInt("bubbleTime", c.stored);
        logs.clear();
        BubbleGameTime& clock = Clock();
        Frames(1);
        EXPECT_EQ(clock.ShownText(), c.first);
        const int endFrame = c.endSec * 60;
        // For level 1 the end is due at frame 121 * 60 = 7260. One frame has run, so 7258 more
        // stop at 7259, where the clock shows 0:00 but has not ended the match; two more frames
        // take it past the end.
        Frames(endFrame - 2);
        EXPECT_EQ(listener->ends, 0) << "not before " << c.endSec << " s";
        EXPECT_EQ(clock.ShownText(), "0:00");
        Frames(2);
        EXPECT_EQ(listener->ends, 1);
        EXPECT_EQ(LogCount("End Game!"), 1);
        Frames(120);
        EXPECT_EQ(listener->ends, 1) << "the clock stops at the end";
    }
}

TEST_F(MatchFlowTest, TimeIsPrintedAsMinutesAndTwoDigitSeconds) {
    BubbleGameTime& clock = Clock();
    struct Case {
        float time;
        const char* text;
    };
    // Seconds are cut, not rounded: 61.9 gives 1:01.
    for (const Case c : {Case{300.0f, "5:00"}, Case{119.0f, "1:59"}, Case{0.0f, "0:00"}, Case{61.9f, "1:01"},
                         Case{9.0f, "0:09"}}) {
        clock.PrintCurrentTime(c.time);
        EXPECT_EQ(clock.ShownText(), c.text) << c.time;
    }
}

TEST_F(MatchFlowTest, AnUnlimitedMatchHidesTheTimeAndNeverTimesOut) {
    BubbleGameTime& clock = Clock(true);
    // 400 seconds are well past the longest limited match above, which ends after 301.
    Frames(400 * 60);
    EXPECT_FALSE(clock.TimeShown());
    EXPECT_EQ(listener->ends, 0);
}

TEST_F(MatchFlowTest, EverySecondEndRaisesTheEventAgain) {
    Clock(true);
    // One frame lets EndListener subscribe in its Start; an earlier SetEndGame would go uncounted.
    // The clock is unlimited so that it adds no end of its own.
    Frames(1);
    BubbleGlobalGameState::Instance->SetEndGame();
    BubbleGlobalGameState::Instance->SetEndGame();
    EXPECT_EQ(listener->ends, 2);
    EXPECT_EQ(LogCount("End Game!"), 2);
}

TEST_F(MatchFlowTest, ScoreCountsTwentyPerPoppedBubbleAndIgnoresWritesBelowOne) {
    auto scene = Board(BoardText({"000", "123"}));
    ASSERT_TRUE(Settle());
    scene.score->SetScore(0);
    EXPECT_EQ(scene.score->Score(), 0);
    EXPECT_EQ(scene.score->ShownText(), "0");
    // The first tap selects the group and the second pops it: three bubbles at 20 points each make
    // 60.
    Tap(0, 0);
    Tap(0, 0);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(scene.score->Score(), 60);
    EXPECT_EQ(scene.score->ShownText(), "60");
    scene.score->SetScore(-5);
    EXPECT_EQ(scene.score->Score(), 60);

    BubbleGlobalGameState::Instance->SetEndGame();
    EXPECT_EQ(scene.score->ShownText(), "60") << "the final score stays";
    // The end message pads the score with zeros to eight digits, unlike the plain number shown
    // during play.
    EXPECT_EQ(scene.endMessage->ShownScore(), "00000060");
    EXPECT_TRUE(bubbles::TapMatchEnded());
}

TEST_F(MatchFlowTest, TheDetectorWaitsForASettledBoardBeforeItEndsTheMatch) {
    auto scene = Board(BoardText({"1", "2", "0", "0"}));
    ASSERT_TRUE(Settle());
    // The pop leaves no pair behind; the fall is slowed down to outlast several checks.
    bubbles::BubbleGameSetting::Instance->CurrentBubbleSettingsPreset.speed = 0.2f;
    // Row 2 counts from the top. Popping the two 0s leaves 1 and 2 to fall two rows each, and as
    // they differ no move remains.
    Tap(0, 2);
    Tap(0, 2);
    // Russian for "Game over! No possible moves!"; the comparison is with the exact log text.
    const std::string line = "Конец игры! Нет возможных ходов!";
    bool sawMoving = false;
    // Allows at most 30 seconds, so a detector that never fires fails the count below instead of
    // hanging the test.
    for (int i = 0; i < 60 * 30 && LogCount(line) == 0; ++i) {
        Frames(1);
        for (auto* m : platform::FindObjectsOfType<bubbles::BubbleMoverDownSystem>()) {
            sawMoving = sawMoving || m->repos;
            if (m->repos) {
                ASSERT_EQ(LogCount(line), 0) << "ended while bubbles were still falling";
            }
        }
    }
    // Without this the test could pass without ever having met a falling bubble, and the check
    // inside the loop would prove nothing.
    EXPECT_TRUE(sawMoving);
    EXPECT_EQ(LogCount(line), 1);
    EXPECT_TRUE(bubbles::TapMatchEnded());
    EXPECT_EQ(bubbles::TapBoardText(), BoardText({".", ".", "1", "2"}));
}

TEST_F(MatchFlowTest, ABoardWithoutPairsEndsAtTheFirstCheck) {
    bubbles::TapGameSceneOptions options;
    // A group now needs three bubbles, so the two pairs on this board do not count as moves.
    options.needSelectBubble = 3;
    Board(BoardText({"00", "11"}), options);
    const std::string line = "Конец игры! Нет возможных ходов!";
    // The detector waits for the first bubble, one second more, then checks once a second.
    Frames(2 * 60 + 1);
    EXPECT_EQ(LogCount(line), 0);
    // The board is not settled first, because the frames are counted from its creation: nothing by
    // frame 121, and the end by frame 181.
    Frames(60);
    EXPECT_EQ(LogCount(line), 1);
    EXPECT_EQ(LogCount("End Game!"), 1);
}

TEST_F(MatchFlowTest, OneMoveLeftKeepsTheMatchRunning) {
    // Exactly one pair (the two 1s) among bubbles that touch no equal neighbour.
    Board(BoardText({"011", "234", "505"}));
    ASSERT_TRUE(Settle());
    // Guards the setup: with a minimum group of 2 the board must offer exactly one move, or the
    // quiet ten seconds below would mean little.
    ASSERT_EQ(bubbles::MatrixStatic::CheckPossibleTurn(2), 1);
    Frames(10 * 60);
    EXPECT_EQ(LogCount("Конец игры! Нет возможных ходов!"), 0);
    EXPECT_FALSE(bubbles::TapMatchEnded());
}

TEST_F(MatchFlowTest, AfterTheClockEndsTheMatchTheDetectorEndsItAgainOnTheEmptyBoard) {
    platform::Prefs::SetInt("bubbleTime", 7);  // the shortest clock: 60 s
    bubbles::TapGameSceneOptions options;
    options.unlimitedTime = false;
    Board(BoardText({"00", "11"}), options);
    Frames(60 * 60 + 1);
    EXPECT_EQ(LogCount("End Game!"), 1);
    EXPECT_EQ(LogCount("Конец игры! Нет возможных ходов!"), 0);
    // The first end is followed by the board being emptied. The detector is still running, finds
    // no move on it and raises a second end, so whatever listens to OnEndGame must cope with being
    // called twice.
    Frames(3 * 60);
    EXPECT_TRUE(bubbles::BubbleGlobalContainer::Instance->AllBubbles.empty());
    EXPECT_EQ(LogCount("Конец игры! Нет возможных ходов!"), 1);
    EXPECT_EQ(LogCount("End Game!"), 2);
}
