/*
 * Compares the game's search for groups and possible turns with fixed answers on small boards and
 * with a plain, slow search on random ones. The small boards pin down counts, ties, the minimum
 * size and the order in which a group is collected. The random test then edits the matrix and the
 * bubble kinds directly and steps no frames between edits and checks, so both searches see exactly
 * the same state.
 */
#include <random>

#include "board/bubble_global_container.h"
#include "board/matrix_static.h"
#include "board_fixture.h"
#include "turn_finder_oracle.h"

using bubbles::BubbleRef;
using bubbles::MatrixStatic;
using testing_support::TurnFinderOracle;

namespace {
BubbleRef At(int x, int y) { return MatrixStatic::GetBubbleInMatrixPosition({x, y}); }
}  // namespace

class TurnFinderTest : public BoardTest {};

TEST_F(TurnFinderTest, CountsBestAndNoneOnSmallBoards) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int need;
        int count;
        // Cell whose bubble the best turn must return; x < 0 for none.
        platform::Vec2Int best;
    };
    // In the first board the three 0s and the five 1s both qualify, and the larger group is
    // reported by its first bubble, (0,1). With a minimum of 3, the pair of 0s drops out, leaving
    // three 1s and four 2s.
    const std::vector<Case> cases = {
        {"groups of 3 and 5", {"000", "111", "11."}, 2, 2, {0, 1}},
        {"two groups of 4: first in AllBubbles wins", {"0011", "0011"}, 2, 2, {0, 0}},
        {"every bubble alone", {"01", "10"}, 2, 0, {-1, -1}},
        {"minimum 1 counts every group", {"01", "10"}, 1, 4, {0, 0}},
        {"minimum 3 ignores a pair", {"001", "221", "221"}, 3, 2, {0, 1}},
        {"empty board", {"..", ".."}, 2, 0, {-1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::World::Reset();
        // Matrix state lives outside the world and has to be cleared separately before the next
        // board.
        MatrixStatic::ResetState();
        Board(BoardText(c.rows));
        ASSERT_TRUE(Settle());
        EXPECT_EQ(MatrixStatic::CheckPossibleTurn(c.need), c.count);
        EXPECT_EQ(TurnFinderOracle::CheckPossibleTurn(c.need), c.count);
        const BubbleRef best = MatrixStatic::GetBestPossibleTurn(c.need);
        const BubbleRef any = MatrixStatic::GetPossibleTurn(c.need);
        if (c.best.x < 0) {
            EXPECT_FALSE(best.WasSet());
            EXPECT_FALSE(any.WasSet());
            // Without a turn there is no bubble to look into, so the checks below are skipped.
            continue;
        }
        EXPECT_TRUE(best == At(c.best.x, c.best.y));
        ASSERT_TRUE(any.alive());
        // The pick is random, so its group size is checked rather than its cell.
        EXPECT_GE(static_cast<int>(MatrixStatic::GetMyBubblesGroup(any).size()), c.need);
    }
}

TEST_F(TurnFinderTest, PossibleTurnPicksEachGroupAlikeWhateverItsSize) {
    Board(BoardText({"000", "111", "11."}));
    ASSERT_TRUE(Settle());
    int small = 0;
    constexpr int kDraws = 400;
    for (int i = 0; i < kDraws; ++i) {
        const BubbleRef pick = MatrixStatic::GetPossibleTurn(2);
        ASSERT_TRUE(pick.alive());
        // Counts the draws that chose the group of three 0s over the group of five 1s.
        small += pick->BubbleGroup == 0 ? 1 : 0;
    }
    // An even choice between the two groups gives about 200 of 400 with a standard deviation of
    // 10. The limits, 140 and 260, lie six deviations away, so chance practically never fails the
    // test.
    EXPECT_GT(small, kDraws * 35 / 100);
    EXPECT_LT(small, kDraws * 65 / 100);
}

TEST_F(TurnFinderTest, GroupSearchIsDepthFirstFromTheStartWithoutDiagonals) {
    Board(BoardText({"001", "001", "100"}));
    ASSERT_TRUE(Settle());
    const std::vector<BubbleRef> group = MatrixStatic::GetMyBubblesGroup(At(0, 0));
    // (0,0)'s first neighbour, the one below, leads on to (1,1) and from there to (1,0) before (0,0)'s
    // own right neighbour comes up; the kind-1 bubble at (0,2) touches (1,1) only diagonally.
    const std::vector<BubbleRef> expected = {At(0, 0), At(0, 1), At(1, 1), At(1, 0), At(1, 2), At(2, 2)};
    // Compares the order as well as the members: from (1,1) the bubble above, (1,0), comes before
    // the one below, (1,2), which then leads to (2,2).
    EXPECT_EQ(group, expected);
    EXPECT_EQ(TurnFinderOracle::GetMyBubblesGroup(At(0, 0)), expected);
    EXPECT_EQ(MatrixStatic::GetMyBubblesGroup(At(0, 2)).size(), 1u);
    EXPECT_EQ(MatrixStatic::GetMyBubblesGroup(At(2, 0)).size(), 2u);
}

// The indexed search must give the plain scan's answers exactly: counts, the chosen bubble and the random
// draws, on boards with holes, bubbles no cell holds and bubbles held by two cells.
TEST_F(TurnFinderTest, IndexedSearchMatchesThePlainScanOnRandomBoards) {
    bubbles::TapGameSceneOptions options;
    options.columns = 12;
    options.rows = 20;
    options.colours = 4;
    options.refill = false;
    options.unlimitedTime = true;
    bubbles::BuildTapGameBoard(options);
    ASSERT_TRUE(Settle());
    // A live reference, so the edits below change the matrix that the searches read.
    auto& matrix = bubbles::BubbleGlobalContainer::Instance->BubbleMatrix;
    const std::vector<BubbleRef> all = bubbles::BubbleGlobalContainer::Instance->AllBubbles;
    ASSERT_EQ(all.size(), 240u);

    // A fixed seed makes every run build the same boards, so a failing round can be repeated.
    std::mt19937 rng(99);
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        // Runs through 2 to 6 kinds; fewer kinds give larger groups.
        const int kinds = 2 + round % 5;
        // Puts all 240 bubbles back row by row, which undoes the holes and doubles of the round
        // before.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 12; ++x) matrix[y].bubble[x] = all[static_cast<size_t>(y * 12 + x)];
        for (const BubbleRef& b : all) b->BubbleGroup = static_cast<int>(rng() % kinds);
        // Up to 39 cells are emptied, fewer if a cell is hit twice. The bubbles stay in
        // AllBubbles, so the searches still meet them without a cell.
        for (int holes = static_cast<int>(rng() % 40); holes > 0; --holes)
            matrix[rng() % 20].bubble[rng() % 12].reset();
        // Up to two cells are copied over others. The copied bubble then sits in two cells and the
        // overwritten one may be left with none; the source can also be a hole.
        for (int twins = static_cast<int>(rng() % 3); twins > 0; --twins)
            matrix[rng() % 20].bubble[rng() % 12] = matrix[rng() % 20].bubble[rng() % 12];

        for (int need : {1, 2, 3, 5}) {
            ASSERT_EQ(MatrixStatic::CheckPossibleTurn(need), TurnFinderOracle::CheckPossibleTurn(need))
                << need;
            ASSERT_TRUE(MatrixStatic::GetBestPossibleTurn(need) ==
                        TurnFinderOracle::GetBestPossibleTurn(need))
                << need;
            // One seed for both searches, so they draw from the same random sequence.
            const std::uint64_t seed = rng();
            platform::Random::Seed(seed);
            const BubbleRef fast = MatrixStatic::GetPossibleTurn(need);
            // The next number drawn shows how far the generator has moved on. It matches the plain
            // search's next number when both took equally many draws, including none when there is
            // no turn.
            const int fastNext = platform::Random::Range(0, 1 << 30);
            platform::Random::Seed(seed);
            const BubbleRef plain = TurnFinderOracle::GetPossibleTurn(need);
            const int plainNext = platform::Random::Range(0, 1 << 30);
            ASSERT_TRUE(fast == plain) << need;
            ASSERT_EQ(fastNext, plainNext) << "the same number of draws";
        }
        // Samples every seventh bubble, 35 per round, whether or not a cell holds it.
        for (size_t i = 0; i < all.size(); i += 7)
            ASSERT_EQ(MatrixStatic::GetMyBubblesGroup(all[i]), TurnFinderOracle::GetMyBubblesGroup(all[i]));
        // A step started on a list that already holds a group adds only what that group lacks.
        for (size_t i = 0; i + 5 < all.size(); i += 11) {
            std::vector<BubbleRef> expected = TurnFinderOracle::GetMyBubblesGroup(all[i]);
            TurnFinderOracle::AddRecursive(all[i + 5], expected);
            // Called for what it leaves behind: the group stays in _resultBubbleMyGroup, and the
            // step after it adds to that list. Swapping the two calls would lose the added part.
            MatrixStatic::GetMyBubblesGroup(all[i]);
            MatrixStatic::AddBubbleMyGroupToListRecurs(all[i + 5]);
            ASSERT_EQ(static_cast<const std::vector<BubbleRef>&>(MatrixStatic::_resultBubbleMyGroup),
                      expected);
        }
    }
}
