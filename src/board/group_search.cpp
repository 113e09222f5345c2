// Group search: the same-kind 4-connected group of a bubble, found through the matrix.
#include <algorithm>

#include "board/board_snapshot.h"
#include "board/bubble_global_container.h"
#include "board/matrix_static.h"

namespace bubbles {
namespace {
// A small group is cheapest with a few scans that stop at their bubble; past this many visits one
// index of the whole board pays off. Both locate a bubble at the same (first) cell.
constexpr size_t kScansBeforeIndex = 3;

// One depth-first search over the matrix. Visited bubbles carry the epoch of the run, so
// membership is a mark test instead of a search through the output list.
class GroupSearch {
  public:
    GroupSearch() {
        if (!BubbleGlobalContainer::Instance.alive()) return;
        matrix_ = &BubbleGlobalContainer::Instance->BubbleMatrix;
        // The smaller of the two counts keeps the row index inside the stored matrix when the
        // declared size and the stored rows differ.
        rows_ = std::min(MatrixStatic::Rows(), static_cast<int>(matrix_->size()));
        columns_ = std::max(0, MatrixStatic::Columns());
    }

    void Run(BubbleBehaviour& start, std::vector<BubbleBehaviour*>& out) {
        epoch_ = BoardSnapshot::NewMarkEpoch();
        out.clear();
        // The start is marked before the visit; otherwise its first neighbour of the same kind
        // would find it unmarked and add it again.
        BoardSnapshot::Mark(start, epoch_);
        out.push_back(&start);
        Visit(start, out);
    }

  private:
    BubbleBehaviour* At(int x, int y) const {
        if (indexed_) return snapshot_.At(x, y);
        // Cells off the board, and cells past the end of a shorter row, read as empty, so Visit
        // can ask for neighbours without checking edges.
        if (!matrix_ || x < 0 || y < 0 || x >= columns_ || y >= rows_) return nullptr;
        const auto& row = (*matrix_)[static_cast<size_t>(y)].bubble;
        return x < static_cast<int>(row.size()) ? row[static_cast<size_t>(x)].get() : nullptr;
    }

    platform::Vec2Int CellOf(const BubbleBehaviour& bubble) {
        // The first three calls scan and the fourth builds the index. From then on At reads the
        // snapshot as well, so both lookups change over together.
        if (!indexed_ && ++scans_ > kScansBeforeIndex) {
            snapshot_.Build();
            indexed_ = true;
        }
        if (indexed_) return snapshot_.CellOf(bubble);
        // Identity as Ref compares it: the same object and the same life token, without touching the cell.
        const LifeTokenPtr life = bubble.LifeTokenOf().get();
        for (int y = 0; y < rows_; ++y) {
            const auto& row = (*matrix_)[static_cast<size_t>(y)].bubble;
            const int columns = std::min(columns_, static_cast<int>(row.size()));
            for (int x = 0; x < columns; ++x) {
                const BubbleRef& cell = row[static_cast<size_t>(x)];
                if (cell.RawUnchecked() == &bubble && cell.Life().get() == life) return {x, y};
            }
        }
        // For a bubble that is not in the matrix, the four neighbours of (-1, -1) each have a
        // negative coordinate, so a scan that ends here leaves it without neighbours.
        return {-1, -1};
    }

    void Visit(BubbleBehaviour& bubble, std::vector<BubbleBehaviour*>& out) {
        const platform::Vec2Int p = CellOf(bubble);
        // This order, row above, row below, left, right, also fixes the order of the resulting
        // group.
        BubbleBehaviour* around[4] = {At(p.x, p.y - 1), At(p.x, p.y + 1), At(p.x - 1, p.y), At(p.x + 1, p.y)};
        BubbleBehaviour* same[4];
        int count = 0;
        for (BubbleBehaviour* n : around)
            if (n && n->BubbleGroup == bubble.BubbleGroup) same[count++] = n;
        for (int i = 0; i < count; ++i) {
            // Tested at this late point because the visit of an earlier neighbour may already have
            // reached this one. In a 2x2 square of one kind, starting top left, the branch through
            // the lower bubble comes round to the right one, which is then skipped here.
            if (BoardSnapshot::IsMarked(*same[i], epoch_)) continue;
            BoardSnapshot::Mark(*same[i], epoch_);
            out.push_back(same[i]);
            Visit(*same[i], out);
        }
    }

    using LifeTokenPtr = const platform::LifeToken*;
    const std::vector<::bubbles::BubbleMatrix>* matrix_ = nullptr;
    int rows_ = 0;
    int columns_ = 0;
    BoardSnapshot snapshot_;
    bool indexed_ = false;
    size_t scans_ = 0;
    std::uint32_t epoch_ = 0;
};
}  // namespace

// Returns the shared result list, which the next call clears and refills; a caller that needs the
// group for longer must copy it.
const std::vector<BubbleRef>& MatrixStatic::GetMyBubblesGroup(const BubbleRef& start) {
    _resultBubbleMyGroup.clear();
    if (!start.alive()) {
        // A destroyed bubble has no kind to compare; it stands alone.
        if (start.WasSet()) _resultBubbleMyGroup.push_back(start);
        return _resultBubbleMyGroup;
    }
    // The search works on plain pointers, and references are made only for the finished group.
    std::vector<BubbleBehaviour*> group;
    GroupSearch search;
    search.Run(*start.get(), group);
    _resultBubbleMyGroup.reserve(group.size());
    for (BubbleBehaviour* b : group) _resultBubbleMyGroup.emplace_back(b);
    return _resultBubbleMyGroup;
}

// Adds to the shared list as it stands, without clearing it. The list doubles as the visited set:
// the recursion follows only bubbles it has just added, so it ends once no new neighbour of the
// kind turns up.
void MatrixStatic::AddBubbleMyGroupToListRecurs(const BubbleRef& bubble) {
    auto& result = _resultBubbleMyGroup;
    if (std::find(result.begin(), result.end(), bubble) == result.end()) result.push_back(bubble);
    for (const BubbleRef& n : GetNeighborsMyGroup(bubble)) {
        if (std::find(result.begin(), result.end(), n) != result.end()) continue;
        result.push_back(n);
        AddBubbleMyGroupToListRecurs(n);
    }
}

std::vector<BubbleRef> MatrixStatic::GetNeighborsMyGroup(const BubbleRef& bubble) {
    std::vector<BubbleRef> out;
    // A dead bubble has no kind to compare, so it gets an empty list.
    if (!bubble.alive()) return out;
    for (BubbleRef& n : GetNeighbors(bubble))
        if (n->BubbleGroup == bubble->BubbleGroup) out.push_back(std::move(n));
    return out;
}

}  // namespace bubbles
