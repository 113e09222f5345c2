#pragma once
// Board operations shared by the tap game and the gun game, under one static name. Every operation and
// every piece of state works on the active scene's BoardModel (the one its BubbleGlobalContainer owns);
// with no board loaded the state reads as a settled, empty board and writes go nowhere.
//
// Cells are addressed (x, y): x the column, y the row, row 0 at the top. A cell is occupied when it refers
// to a bubble whose scene object exists. Geometry comes from the current grid preset, bounds from the
// scene's MatrixController.
//
// Move count: every bubble that has a move decided on the matrix, or is travelling, holds exactly one
// token on the board it was counted on, and Count() is the number of tokens. Re-targeting a travelling bubble
// adds nothing; a bubble that is destroyed gives its token back. Count() == 0 therefore means that nothing
// moves or is about to.
#include <cstdint>
#include <vector>

#include "board/board_model.h"
#include "board/bubble_behaviour.h"
#include "board/bubble_global_container.h"
#include "board/type_move_group.h"
#include "board/type_repositions.h"
#include "platform/math.h"

namespace bubbles {

// The active scene's board; nullptr when no board is loaded.
BoardModel* ActiveBoardModel();

// One field of the active scene's board under a process-wide name: reading gives the field (its initial
// value when no board is loaded), assigning writes the active board only.
template <class T, T BoardModel::*Field>
class ActiveBoardField {
  public:
    operator const T&() const {
        if (const BoardModel* board = ActiveBoardModel()) return board->*Field;
        return Initial();
    }
    ActiveBoardField& operator=(const T& value) {
        if (BoardModel* board = ActiveBoardModel()) board->*Field = value;
        return *this;
    }
    // The field itself, or nullptr when no board is loaded.
    T* get() const {
        BoardModel* board = ActiveBoardModel();
        return board ? &(board->*Field) : nullptr;
    }

  private:
    static const T& Initial() {
        static const T initial = BoardModel{}.*Field;
        return initial;
    }
};

// Parallel lists for the staggered motion starters: one inner list (of one bubble) per step.
struct OrderingLists {
    std::vector<std::vector<BubbleRef>> bubbles;
    std::vector<std::vector<platform::Vec2>> positions;
};

// Surviving bubbles above popped cells, with the cells they were found in.
struct UpperGroup {
    std::vector<BubbleRef> bubbles;
    std::vector<platform::Vec2Int> positions;
};

class MatrixStatic {
  public:
    // ---- settling state (the active scene's) ----
    static int Count() { return _count; }
    static inline ActiveBoardField<std::int32_t, &BoardModel::count> _count;
    // The published settled flag (see BoardModel::endMoveAllBubble).
    static inline ActiveBoardField<bool, &BoardModel::endMoveAllBubble> EndMoveAllBubble;
    // The one result list of the group search; every search overwrites it.
    static inline ActiveBoardField<std::vector<BubbleRef>, &BoardModel::resultBubbleMyGroup>
        _resultBubbleMyGroup;
    // Whether the board has settled (BoardModel::Settled); the one answer every caller uses.
    static bool Settled();
    // The active board, nullptr when none is loaded.
    static BoardModel* Board() { return ActiveBoardModel(); }
    // The active board's settling state back to its initial values (tests).
    static void ResetState();

    // ---- matrix lookups ----
    static int Rows();
    static int Columns();
    static bool IsOccupied(const BubbleRef& cell) { return cell.alive(); }
    // The cell's content as stored; nothing outside the board.
    static BubbleRef GetBubbleInMatrixPosition(platform::Vec2Int pos);
    // First cell (rows from 0, columns from 0) holding bubble; (-1, -1) when none.
    static platform::Vec2Int GetMatrixPositionBubbleInMatrix(const BubbleRef& bubble);
    // World centre of that cell; (-1, -1) when none holds the bubble.
    static platform::Vec2 GetWorldPositionBubbleInMatrix(const BubbleRef& bubble);
    // The cell nearest to the bubble's current world position, held there or not.
    static platform::Vec2Int GetMatrixPositionBubble(const BubbleRef& bubble);
    static platform::Vec2Int WorldToMatrixPosition(platform::Vec2 world);
    static platform::Vec2 GenerateWorldPositionFromMatrixPositionBubble(platform::Vec2Int pos);
    static std::vector<platform::Vec2Int> GetMatrixPositionsBubblesGroupInMatrix(
        const std::vector<BubbleRef>& bubbles);
    static std::vector<platform::Vec2> GetWorldPositionsFromMatrixPositionsGroupInMatrix(
        const std::vector<platform::Vec2Int>& positions);
    // First bubble among the bodies under point, in the physics query's order.
    static BubbleRef GetBubbleInWorldPosition(platform::Vec2 point);
    // Empties the source cell if it still holds bubble, then stores bubble at matrixPosition + offset.
    static platform::Vec2Int RePosition(platform::Vec2Int matrixPosition, platform::Vec2Int offset,
                                        const BubbleRef& bubble);
    // Occupied orthogonal neighbours: above, below, left, right.
    static std::vector<BubbleRef> GetNeighbors(platform::Vec2Int position);
    static std::vector<BubbleRef> GetNeighbors(const BubbleRef& bubble);

    // ---- move count ----
    // The bare counter; board code counts through a bubble's token (below).
    static void AddMove();
    static void EndMove();
    // A move of bubble was decided on the matrix; its motion starts later.
    static void AddMove(BubbleBehaviour& bubble);
    // Bubble starts travelling (consumes one decided move, if any).
    static void BeginMove(BubbleBehaviour& bubble);
    // A decided move will not be started (match over, bubble no longer in the matrix).
    static void DropMove(BubbleBehaviour& bubble);
    // Bubble has arrived.
    static void EndMove(BubbleBehaviour& bubble);
    // Bubble is going away: whatever it held is given back.
    static void ForgetMoves(BubbleBehaviour& bubble);
    static bool HoldsMove(const BubbleBehaviour& bubble) { return bubble.holdsMoveToken_; }

    // ---- group search ----
    // The 4-connected same-kind group of start, start first, then depth-first discovery order. Returns
    // the shared result list itself.
    static const std::vector<BubbleRef>& GetMyBubblesGroup(const BubbleRef& start);
    // One step of the search: bubble and the members reached from it that the shared list does not hold
    // yet are appended to it.
    static void AddBubbleMyGroupToListRecurs(const BubbleRef& bubble);
    // Occupied neighbours of the same kind, in GetNeighbors order.
    static std::vector<BubbleRef> GetNeighborsMyGroup(const BubbleRef& bubble);

    // ---- pop resolution ----
    // Falling: survivors above popped cells drop into them. Runs while the popped bubbles still occupy
    // their cells. endMove starts the end-of-move routine.
    static void BoomSelectedBubbleAndRepositionUpperGroup(std::vector<BubbleRef> targetGroup,
                                                          TypeRepositions type, bool endMove);
    // Falling, then the chain that closes empty columns.
    static void BoomSelectedBubbleAndRepositionLeftGroup(std::vector<BubbleRef> targetGroup,
                                                         TypeRepositions type);
    static UpperGroup GetUpperGroupMatrixAndMatrixPositions(
        const std::vector<platform::Vec2Int>& poppedPositions);
    // Popped cells in the same column as bubbleCell and strictly below it.
    static int GetCountDownBubblesSelectedGroup(platform::Vec2Int bubbleCell,
                                                const std::vector<platform::Vec2Int>& poppedPositions);
    // Ascending indexes of columns whose every cell is empty.
    static std::vector<int> GetEmptyColumns();

    // ---- motion orderings ----
    // Bottom row first, left to right within a row.
    static OrderingLists GetBubblesRowsInGroupMatrix(const std::vector<BubbleRef>& bubbles,
                                                     const std::vector<platform::Vec2>& targets);
    // Highest column first, top to bottom within a column.
    static OrderingLists GetBubblesColumnsInGroupMatrix(const std::vector<BubbleRef>& bubbles,
                                                        const std::vector<platform::Vec2>& targets);

    // ---- turn finder ----
    // Number of distinct groups of at least needSelect bubbles.
    static int CheckPossibleTurn(int needSelect);
    // A bubble of a qualifying group, each group equally likely (one random draw); none without one.
    static BubbleRef GetPossibleTurn(int needSelect);
    // A bubble of a largest qualifying group, the first met in AllBubbles among equals.
    static BubbleRef GetBestPossibleTurn(int needSelect);

  private:
    static void SyncMoveToken(BubbleBehaviour& bubble);
};

}  // namespace bubbles
