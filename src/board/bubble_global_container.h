#pragma once
// The scene's board: its BoardModel (the matrix, the shared bubble lists and the settling state), one
// container per scene.
#include <vector>

#include "board/board_model.h"
#include "board/bubble_behaviour.h"
#include "platform/game_object.h"

namespace bubbles {

class BubbleGlobalContainer : public platform::Component {
  public:
    static inline platform::Ref<BubbleGlobalContainer> Instance;

    // This scene's board; nothing of it is shared with another scene.
    BoardModel board;

    // The model's lists under the names the board rules use.
    // Rows, row 0 (the top) first.
    std::vector<::bubbles::BubbleMatrix>& BubbleMatrix = board.cells;
    // Every registered bubble in registration order; the turn finder scans in this order.
    std::vector<BubbleRef>& AllBubbles = board.allBubbles;
    // The current selection in group-search order.
    std::vector<BubbleRef>& SelectedBubbles = board.selectedBubbles;
    // Kept for the shared list controller; nothing adds to it.
    std::vector<BubbleRef>& BubbleLeftGroup = board.bubbleLeftGroup;

    void Awake() override;

    void ClearAllLists() { board.ClearAllLists(); }
    // Cells of row 0; the matrix must have rows.
    std::vector<BubbleRef>& BubbleTopLayer();
    // Takes one bubble out of all three lists (final destruction).
    void RemoveFromLists(const BubbleRef& bubble) { board.RemoveFromLists(bubble); }
};

}  // namespace bubbles
