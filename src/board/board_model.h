#pragma once
// One scene's board as plain data: the cells, the shared bubble lists, the move count, the settled state
// and the group search's result list. Each scene's BubbleGlobalContainer owns one; copying it copies the
// board (the bubbles themselves are scene objects and are shared by handle).
//
// Cells are addressed (x, y): x the column, y the row, row 0 at the top. A cell is occupied when it refers
// to a bubble whose scene object exists. Every lookup stays within both the bounds (rows, columns) and
// the stored cells.
#include <cstdint>
#include <vector>

#include "board/bubble_behaviour.h"
#include "platform/math.h"

namespace bubbles {

// One row of the board: its cells, column 0 first.
struct BubbleMatrix {
    std::vector<BubbleRef> bubble;
};

// A group that qualifies as a turn: its first member met in AllBubbles order and its size.
struct TurnCandidate {
    BubbleRef bubble;
    size_t groupSize = 0;
};

struct BoardModel {
    // Bounds every lookup uses; the scene's MatrixController publishes them.
    int rows = 0;
    int columns = 0;
    // Rows, row 0 (the top) first.
    std::vector<BubbleMatrix> cells;
    // Every registered bubble in registration order; the turn finder scans in this order.
    std::vector<BubbleRef> allBubbles;
    // The current selection in group-search order.
    std::vector<BubbleRef> selectedBubbles;
    // Kept for the shared list controller; nothing adds to it.
    std::vector<BubbleRef> bubbleLeftGroup;
    // The one result list of the group search; every search overwrites it.
    std::vector<BubbleRef> resultBubbleMyGroup;

    // Moves decided or under way (one token per bubble, see MatrixStatic).
    std::int32_t count = 0;
    // The published settled flag: cleared by a pop or a refill bubble, set by the end-of-move routine
    // and at the end of a match.
    bool endMoveAllBubble = true;
    // Column-closing chains started and not yet through their last pass.
    int leftChains = 0;
    // Whether the cells have been read from the scene, and how many re-readings are pending.
    bool mapped = false;
    int pendingMappings = 0;

    // No token is held and no chain is between its passes: nothing moves or is about to.
    bool NothingMoves() const { return count == 0 && leftChains == 0; }
    // The board has settled: the flag is up, nothing moves and the cells mirror the scene.
    bool Settled() const { return endMoveAllBubble && NothingMoves() && mapped && pendingMappings == 0; }

    // ---- cells ----
    // The stored cell, or nullptr outside the bounds or the stored rows.
    BubbleRef* CellAt(platform::Vec2Int pos);
    const BubbleRef* CellAt(platform::Vec2Int pos) const;
    BubbleRef At(platform::Vec2Int pos) const;
    // First cell (rows from 0, columns from 0) holding bubble; (-1, -1) when none.
    platform::Vec2Int CellOf(const BubbleRef& bubble) const;
    // Empties the source cell if it still holds bubble, then stores bubble at matrixPosition + offset.
    platform::Vec2Int RePosition(platform::Vec2Int matrixPosition, platform::Vec2Int offset,
                                 const BubbleRef& bubble);
    // Occupied orthogonal neighbours: above, below, left, right.
    std::vector<BubbleRef> Neighbors(platform::Vec2Int position) const;
    // Ascending indexes of columns whose every cell is empty.
    std::vector<int> EmptyColumns() const;
    // Takes one bubble out of the three bubble lists (final destruction).
    void RemoveFromLists(const BubbleRef& bubble);
    void ClearAllLists();

    // ---- group search ----
    // The 4-connected same-kind group of start, start first, then depth-first discovery order, written
    // into resultBubbleMyGroup (returned). A destroyed start stands alone.
    const std::vector<BubbleRef>& Group(const BubbleRef& start);
    // The same search continued from bubble into the current result list: bubbles already in it are not
    // visited again, new ones are appended.
    void ExtendGroup(const BubbleRef& bubble);

    // ---- turn finder ----
    // Every group of at least needSelect bubbles once, in the order AllBubbles first meets it.
    std::vector<TurnCandidate> Turns(int needSelect) const;
};

}  // namespace bubbles
