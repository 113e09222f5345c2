#pragma once
// The board matrix and the scene-wide bubble lists, one container per scene.
#include <vector>

#include "board/bubble_behaviour.h"
#include "platform/game_object.h"

namespace bubbles {

// One row of the board: its cells, column 0 first. A cell is occupied when it refers to a live bubble.
struct BubbleMatrix {
    std::vector<BubbleRef> bubble;
};

class BubbleGlobalContainer : public platform::Component {
  public:
    static inline platform::Ref<BubbleGlobalContainer> Instance;

    // Rows, row 0 (the top) first.
    std::vector<::bubbles::BubbleMatrix> BubbleMatrix;
    // Every registered bubble in registration order; the turn finder scans in this order.
    std::vector<BubbleRef> AllBubbles;
    // The current selection in group-search order.
    std::vector<BubbleRef> SelectedBubbles;
    // Kept for the shared list controller; nothing adds to it.
    std::vector<BubbleRef> BubbleLeftGroup;

    void Awake() override;

    void ClearAllLists();
    // Cells of row 0; the matrix must have rows.
    std::vector<BubbleRef>& BubbleTopLayer();
    // Takes one bubble out of all three lists (final destruction).
    void RemoveFromLists(const BubbleRef& bubble);
};

}  // namespace bubbles
