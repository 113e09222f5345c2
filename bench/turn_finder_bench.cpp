// The turn finder and the group search on settled random boards: the indexed search the game uses
// against the plain full-scan search it replaces (the literal oracle of the tests).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "../tests/board/turn_finder_oracle.h"
#include "bench_support.h"
#include "board/bubble_global_container.h"
#include "board/matrix_static.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/world.h"
#include "tapgame/tapgame_scene.h"

using namespace bubbles;

namespace {
// A settled random board of columns x rows.
void BuildBoard(int columns, int rows, int colours = 5) {
    // Resets the world and seeds it with the same number on every call, so the indexed and
    // full-scan runs of one size search the same board. It has to come before the board is built,
    // because it also clears the matrix state.
    PrepareBenchWorld(7);
    TapGameSceneOptions options;
    options.rows = rows;
    options.columns = columns;
    options.colours = colours;
    options.refill = false;
    options.unlimitedTime = true;
    BuildTapGameBoard(options);
    // Start-up frames run here, untimed. The benchmark loops run no frames of their own, so the
    // world does not move the board between passes.
    platform::World::Get().RunFrames(5);
}

// Shared by both searches, so each pair answers the same question.
constexpr int kNeed = 2;

void BM_CheckPossibleTurn_Indexed(benchmark::State& state) {
    BuildBoard(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // DoNotOptimize counts the result as used; otherwise the compiler could drop a call whose
    // answer nobody reads.
    for (auto _ : state) benchmark::DoNotOptimize(MatrixStatic::CheckPossibleTurn(kNeed));
}

void BM_CheckPossibleTurn_FullScan(benchmark::State& state) {
    BuildBoard(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(testing_support::TurnFinderOracle::CheckPossibleTurn(kNeed));
}

void BM_GetBestPossibleTurn_Indexed(benchmark::State& state) {
    BuildBoard(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) benchmark::DoNotOptimize(MatrixStatic::GetBestPossibleTurn(kNeed));
}

void BM_GetBestPossibleTurn_FullScan(benchmark::State& state) {
    BuildBoard(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(testing_support::TurnFinderOracle::GetBestPossibleTurn(kNeed));
}

// One selection search from the middle of the board; with two colours the groups are large.
void BM_GroupSearch_Indexed(benchmark::State& state) {
    // The third argument replaces the default of five colours, so these benchmarks need three
    // arguments per run and must be registered with SearchBoards, not Boards.
    BuildBoard(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
               static_cast<int>(state.range(2)));
    // Integer division picks the cell: 12 x 20 gives (6, 10) and 8 x 10 gives (4, 5). The lookup
    // stays outside the loop, so only the search is timed.
    const BubbleRef start = MatrixStatic::GetBubbleInMatrixPosition(
        {static_cast<int>(state.range(0)) / 2, static_cast<int>(state.range(1)) / 2});
    // Only the size is kept, but the whole group is still collected on each pass and that work is
    // part of the time.
    for (auto _ : state) benchmark::DoNotOptimize(MatrixStatic::GetMyBubblesGroup(start).size());
}

void BM_GroupSearch_FullScan(benchmark::State& state) {
    BuildBoard(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
               static_cast<int>(state.range(2)));
    // Must pick the same cell as the indexed version, or the two would search different groups.
    const BubbleRef start = MatrixStatic::GetBubbleInMatrixPosition(
        {static_cast<int>(state.range(0)) / 2, static_cast<int>(state.range(1)) / 2});
    for (auto _ : state)
        benchmark::DoNotOptimize(testing_support::TurnFinderOracle::GetMyBubblesGroup(start).size());
}

// columns, rows
void Boards(benchmark::internal::Benchmark* b) {
    // Columns come first, matching range(0) and range(1) in the benchmarks; swapping them would
    // build 10 x 8 instead of 8 x 10.
    b->Args({8, 10})->Args({12, 20})->Args({20, 20})->Unit(benchmark::kMicrosecond);
}

// columns, rows, colours
void SearchBoards(benchmark::internal::Benchmark* b) {
    // Runs the three sizes with five colours, then again with two: six runs in all.
    for (int colours : {5, 2}) b->Args({8, 10, colours})->Args({12, 20, colours})->Args({20, 20, colours});
    b->Unit(benchmark::kMicrosecond);
}
}  // namespace

// Both benchmarks of a pair get their sizes from one function, so a size added there reaches both
// and the rows stay comparable.
BENCHMARK(BM_CheckPossibleTurn_Indexed)->Apply(Boards);
BENCHMARK(BM_CheckPossibleTurn_FullScan)->Apply(Boards);
BENCHMARK(BM_GetBestPossibleTurn_Indexed)->Apply(Boards);
BENCHMARK(BM_GetBestPossibleTurn_FullScan)->Apply(Boards);
BENCHMARK(BM_GroupSearch_Indexed)->Apply(SearchBoards);
BENCHMARK(BM_GroupSearch_FullScan)->Apply(SearchBoards);

BENCHMARK_MAIN();
