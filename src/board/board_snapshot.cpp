/*
 * Flattens the matrix into one array of live bubble pointers and walks same-kind groups over it.
 * Visited marks are numbers stamped on the bubbles, so raising a counter makes old marks stale
 * without clearing them. Build has to run before Group. The cell stamps are shared by all
 * snapshots, so a later Build makes an earlier snapshot lose the positions of the bubbles it
 * restamps.
 */
#include "board/board_snapshot.h"

#include <algorithm>

#include "board/bubble_global_container.h"
#include "board/matrix_static.h"

namespace bubbles {

void BoardSnapshot::Build() {
    epoch_ = ++epochs_;
    rows_ = 0;
    columns_ = 0;
    cells_.clear();
    // Without a container the snapshot is a 0 by 0 board, on which At returns nullptr for any
    // cell.
    if (!BubbleGlobalContainer::Instance.alive()) return;
    const auto& matrix = BubbleGlobalContainer::Instance->BubbleMatrix;
    rows_ = std::max(0, MatrixStatic::Rows());
    columns_ = std::max(0, MatrixStatic::Columns());
    // Sized by the controller's bounds, so cells missing from shorter stored rows stay nullptr.
    cells_.assign(static_cast<size_t>(rows_) * static_cast<size_t>(columns_), nullptr);
    const int storedRows = std::min(rows_, static_cast<int>(matrix.size()));
    // Row-major from the top left, so the first stamp is the cell a full scan meets first.
    for (int y = 0; y < storedRows; ++y) {
        const auto& row = matrix[static_cast<size_t>(y)].bubble;
        const int storedColumns = std::min(columns_, static_cast<int>(row.size()));
        for (int x = 0; x < storedColumns; ++x) {
            BubbleBehaviour* b = row[static_cast<size_t>(x)].get();
            if (!b) continue;
            cells_[static_cast<size_t>(y) * static_cast<size_t>(columns_) + static_cast<size_t>(x)] = b;
            if (b->cellEpoch_ == epoch_) continue;
            b->cellEpoch_ = epoch_;
            b->cellX_ = x;
            b->cellY_ = y;
        }
    }
}

void BoardSnapshot::Group(BubbleBehaviour& start, std::vector<BubbleBehaviour*>& out) {
    out.clear();
    const std::uint32_t groupEpoch = ++groupEpochs_;
    // Marked before the walk, or a neighbour would add start a second time.
    start.groupEpoch_ = groupEpoch;
    out.push_back(&start);
    Visit(start, out, groupEpoch);
}

void BoardSnapshot::Visit(BubbleBehaviour& bubble, std::vector<BubbleBehaviour*>& out,
                          std::uint32_t groupEpoch) {
    // A bubble in no cell gets (-1, -1), whose four neighbours all fall outside the board, so its
    // group is itself alone.
    const platform::Vec2Int p = CellOf(bubble);
    // Same neighbour order as GetNeighbors: above, below, left, right. The list is taken before any of
    // them is visited, as the recursive search does.
    BubbleBehaviour* around[4] = {At(p.x, p.y - 1), At(p.x, p.y + 1), At(p.x - 1, p.y), At(p.x + 1, p.y)};
    BubbleBehaviour* same[4];
    int count = 0;
    for (BubbleBehaviour* n : around)
        if (n && n->BubbleGroup == bubble.BubbleGroup) same[count++] = n;
    for (int i = 0; i < count; ++i) {
        BubbleBehaviour* n = same[i];
        // Tested here and not while collecting, because visiting an earlier neighbour may already
        // have reached this one by another path.
        if (n->groupEpoch_ == groupEpoch) continue;
        n->groupEpoch_ = groupEpoch;
        out.push_back(n);
        Visit(*n, out, groupEpoch);
    }
}

}  // namespace bubbles
