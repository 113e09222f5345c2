#pragma once
// A one-call index of the board for the group search and the turn finder: the live bubble of every cell
// and, stamped on each bubble, the first cell holding it (the cell a full matrix scan would find). Valid
// until the matrix changes; build a new one per search or scan.
#include <cstdint>
#include <vector>

#include "board/bubble_behaviour.h"
#include "platform/math.h"

namespace bubbles {

class BoardSnapshot {
  public:
    // Reads the scene's matrix within the board controller's bounds.
    void Build();

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    // The live bubble of the cell; nullptr for an empty cell or one outside the board.
    BubbleBehaviour* At(int x, int y) const {
        if (x < 0 || y < 0 || x >= columns_ || y >= rows_) return nullptr;
        return cells_[static_cast<size_t>(y) * static_cast<size_t>(columns_) + static_cast<size_t>(x)];
    }
    // First cell holding bubble; (-1, -1) when none.
    platform::Vec2Int CellOf(const BubbleBehaviour& bubble) const {
        if (bubble.cellEpoch_ != epoch_) return {-1, -1};
        return {bubble.cellX_, bubble.cellY_};
    }

    // The group of start (live), in the order of the depth-first search. Clears out first.
    void Group(BubbleBehaviour& start, std::vector<BubbleBehaviour*>& out);

    // A fresh stamp for marking bubbles during one scan (the turn finder's marked list).
    static std::uint32_t NewMarkEpoch() { return ++markEpochs_; }
    static bool IsMarked(const BubbleBehaviour& b, std::uint32_t epoch) { return b.markEpoch_ == epoch; }
    static void Mark(BubbleBehaviour& b, std::uint32_t epoch) { b.markEpoch_ = epoch; }

  private:
    void Visit(BubbleBehaviour& bubble, std::vector<BubbleBehaviour*>& out, std::uint32_t groupEpoch);

    std::vector<BubbleBehaviour*> cells_;
    int rows_ = 0;
    int columns_ = 0;
    std::uint32_t epoch_ = 0;

    static inline std::uint32_t epochs_ = 0;
    static inline std::uint32_t groupEpochs_ = 0;
    static inline std::uint32_t markEpochs_ = 0;
};

}  // namespace bubbles
