// Pop resolution on the matrix: falling, and the start of the column-closing chain.
#include <algorithm>
#include <string>

#include "board/bubble_tap_game_movier.h"
#include "board/matrix_controller.h"
#include "board/matrix_static.h"
#include "platform/log.h"

namespace bubbles {
namespace {
using platform::Vec2Int;

bool Contains(const std::vector<Vec2Int>& list, Vec2Int p) {
    return std::find(list.begin(), list.end(), p) != list.end();
}
bool Contains(const std::vector<BubbleRef>& list, const BubbleRef& b) {
    return std::find(list.begin(), list.end(), b) != list.end();
}
}  // namespace

// Climbs from each popped cell to row 0 and collects the survivors on the way, nearest first. A
// popped position of (-1, -1) adds nothing, because the climb starts below zero.
UpperGroup MatrixStatic::GetUpperGroupMatrixAndMatrixPositions(const std::vector<Vec2Int>& poppedPositions) {
    UpperGroup upper;
    for (const Vec2Int p : poppedPositions) {
        for (int c = p.y; c >= 0; --c) {
            const Vec2Int cell{p.x, c};
            BubbleRef b = GetBubbleInMatrixPosition(cell);
            // Two popped cells in one column climb over the same bubbles, so those already
            // collected are skipped; otherwise they would be moved twice.
            if (!IsOccupied(b) || Contains(upper.bubbles, b) || Contains(poppedPositions, cell)) continue;
            upper.bubbles.push_back(std::move(b));
            upper.positions.push_back(cell);
        }
    }
    return upper;
}

int MatrixStatic::GetCountDownBubblesSelectedGroup(Vec2Int bubbleCell,
                                                   const std::vector<Vec2Int>& poppedPositions) {
    int count = 0;
    // Each popped cell below opens one row to fall: with (2, 3) and (2, 4) popped, the bubble at
    // (2, 1) counts 2 and lands at (2, 3).
    for (const Vec2Int p : poppedPositions)
        if (p.x == bubbleCell.x && p.y > bubbleCell.y) ++count;
    return count;
}

void MatrixStatic::BoomSelectedBubbleAndRepositionUpperGroup(std::vector<BubbleRef> targetGroup,
                                                             TypeRepositions type, bool endMove) {
    platform::Log("targetGroup " + std::to_string(targetGroup.size()));
    EndMoveAllBubble = false;
    // Read before anything is repositioned, since falling bubbles overwrite the popped cells and
    // the lookup would then miss them.
    const std::vector<Vec2Int> popped = GetMatrixPositionsBubblesGroupInMatrix(targetGroup);
    UpperGroup upper = GetUpperGroupMatrixAndMatrixPositions(popped);
    for (size_t i = 0; i < upper.bubbles.size(); ++i) {
        // The fall is counted from the cell the bubble is assigned to. Counting from where a travelling
        // bubble happens to be (its nearest cell) can send two bubbles to one cell and lose one.
        const int fall = GetCountDownBubblesSelectedGroup(upper.positions[i], popped);
        // Uses the saved cell, because an earlier fall may already have overwritten it. With rows
        // 1 and 4 popped in that order, row 0 drops onto row 2 first; row 2's bubble still moves
        // to row 3 from its saved position.
        upper.positions[i] = RePosition(upper.positions[i], {0, fall}, upper.bubbles[i]);
    }
    const std::vector<platform::Vec2> targets =
        GetWorldPositionsFromMatrixPositionsGroupInMatrix(upper.positions);
    // Tokens are taken before the motion starts, so bubbles waiting for their turn in a staggered
    // start already count as moving.
    for (const BubbleRef& b : upper.bubbles) AddMove(*b.get());
    if (!upper.bubbles.empty()) BubbleTapGameMovier::StartMotion(upper.bubbles, targets, type, false);
    if (endMove && MatrixController::Instance.alive()) MatrixController::Instance->CheckEndMove();
}

void MatrixStatic::BoomSelectedBubbleAndRepositionLeftGroup(std::vector<BubbleRef> targetGroup,
                                                            TypeRepositions type) {
    // Taken before the fall, which consumes targetGroup and refills the popped cells; the
    // column-closing step needs the original positions.
    const std::vector<Vec2Int> popped = GetMatrixPositionsBubblesGroupInMatrix(targetGroup);
    BoomSelectedBubbleAndRepositionUpperGroup(std::move(targetGroup), type, false);
    if (MatrixController::Instance.alive()) MatrixController::Instance->checkLeftGroupCorutine(popped, type);
}

}  // namespace bubbles
