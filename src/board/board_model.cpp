#include "board/board_model.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "platform/log.h"

namespace bubbles {
namespace {
using platform::Vec2Int;

// A one-pass index of the board for the searches: the live bubble of every cell and, per cell, the first
// cell holding the same bubble (the cell a full row-major scan would find). The first cell doubles as the
// bubble's slot in the visit marks, so nothing is written on the bubbles. Valid while the cells do not
// change.
class BoardIndex {
  public:
    explicit BoardIndex(const BoardModel& board)
        : rows_(std::max(0, std::min(board.rows, static_cast<int>(board.cells.size())))),
          columns_(std::max(0, board.columns)) {
        const size_t size = static_cast<size_t>(rows_) * static_cast<size_t>(columns_);
        cells_.assign(size, nullptr);
        first_.assign(size, -1);
        std::unordered_map<const BubbleBehaviour*, int> seen;
        seen.reserve(size);
        for (int y = 0; y < rows_; ++y) {
            const auto& row = board.cells[static_cast<size_t>(y)].bubble;
            const int stored = std::min(columns_, static_cast<int>(row.size()));
            for (int x = 0; x < stored; ++x) {
                BubbleBehaviour* b = row[static_cast<size_t>(x)].get();
                if (!b) continue;
                const int i = Index(x, y);
                cells_[static_cast<size_t>(i)] = b;
                first_[static_cast<size_t>(i)] = seen.try_emplace(b, i).first->second;
            }
        }
        lookup_ = std::move(seen);
    }

    size_t size() const { return cells_.size(); }
    BubbleBehaviour* At(int x, int y) const {
        if (x < 0 || y < 0 || x >= columns_ || y >= rows_) return nullptr;
        return cells_[static_cast<size_t>(Index(x, y))];
    }
    // The first cell holding the bubble at (x, y), as an index; -1 outside or for an empty cell.
    int SlotAt(int x, int y) const {
        if (x < 0 || y < 0 || x >= columns_ || y >= rows_) return -1;
        return first_[static_cast<size_t>(Index(x, y))];
    }
    // The first cell holding bubble, as an index; -1 when none does.
    int SlotOf(const BubbleBehaviour& bubble) const {
        const auto it = lookup_.find(&bubble);
        return it == lookup_.end() ? -1 : it->second;
    }

    // Depth-first from bubble (already visited and appended; slot its first cell or -1), skipping and
    // setting visit marks per slot.
    void Visit(BubbleBehaviour& bubble, int slot, std::vector<char>& visited,
               std::vector<BubbleBehaviour*>& out) const {
        const int x = slot < 0 ? -1 : slot % columns_;
        const int y = slot < 0 ? -1 : slot / columns_;
        // Same neighbour order as GetNeighbors: above, below, left, right. The list is taken before any
        // of them is visited.
        const Vec2Int around[4] = {{x, y - 1}, {x, y + 1}, {x - 1, y}, {x + 1, y}};
        BubbleBehaviour* same[4];
        int sameSlot[4];
        int count = 0;
        for (const Vec2Int p : around) {
            BubbleBehaviour* n = At(p.x, p.y);
            if (!n || n->BubbleGroup != bubble.BubbleGroup) continue;
            same[count] = n;
            sameSlot[count++] = SlotAt(p.x, p.y);
        }
        for (int i = 0; i < count; ++i) {
            char& mark = visited[static_cast<size_t>(sameSlot[i])];
            if (mark) continue;
            mark = 1;
            out.push_back(same[i]);
            Visit(*same[i], sameSlot[i], visited, out);
        }
    }

  private:
    int Index(int x, int y) const { return y * columns_ + x; }

    int rows_ = 0;
    int columns_ = 0;
    std::vector<BubbleBehaviour*> cells_;
    std::vector<int> first_;
    std::unordered_map<const BubbleBehaviour*, int> lookup_;
};

// The group of a live start into out (cleared first); visited is sized to the index and reset here.
void GroupOf(const BoardIndex& index, BubbleBehaviour& start, std::vector<char>& visited,
             std::vector<BubbleBehaviour*>& out) {
    out.clear();
    visited.assign(index.size(), 0);
    const int slot = index.SlotOf(start);
    if (slot >= 0) visited[static_cast<size_t>(slot)] = 1;
    out.push_back(&start);
    index.Visit(start, slot, visited, out);
}
}  // namespace

// ---- cells ------------------------------------------------------------------------------------------

BubbleRef* BoardModel::CellAt(Vec2Int pos) {
    return const_cast<BubbleRef*>(static_cast<const BoardModel*>(this)->CellAt(pos));
}

const BubbleRef* BoardModel::CellAt(Vec2Int pos) const {
    if (pos.x < 0 || pos.y < 0 || pos.x >= columns || pos.y >= rows) return nullptr;
    if (pos.y >= static_cast<int>(cells.size())) return nullptr;
    const auto& row = cells[static_cast<size_t>(pos.y)].bubble;
    if (pos.x >= static_cast<int>(row.size())) return nullptr;
    return &row[static_cast<size_t>(pos.x)];
}

BubbleRef BoardModel::At(Vec2Int pos) const {
    const BubbleRef* cell = CellAt(pos);
    return cell ? *cell : BubbleRef();
}

Vec2Int BoardModel::CellOf(const BubbleRef& bubble) const {
    if (!bubble.WasSet()) return {-1, -1};
    const int stored = std::min(rows, static_cast<int>(cells.size()));
    for (int y = 0; y < stored; ++y) {
        const auto& row = cells[static_cast<size_t>(y)].bubble;
        const int width = std::min(columns, static_cast<int>(row.size()));
        for (int x = 0; x < width; ++x)
            if (row[static_cast<size_t>(x)] == bubble) return {x, y};
    }
    return {-1, -1};
}

Vec2Int BoardModel::RePosition(Vec2Int matrixPosition, Vec2Int offset, const BubbleRef& bubble) {
    const Vec2Int target = matrixPosition + offset;
    if (BubbleRef* source = CellAt(matrixPosition); source && *source == bubble) source->reset();
    BubbleRef* cell = CellAt(target);
    if (!cell) {
        // The rules only compute targets inside the board; writing past it would corrupt memory.
        platform::LogError("RePosition outside the board: " + std::to_string(target.x) + ", " +
                           std::to_string(target.y));
        return target;
    }
    *cell = bubble;
    return target;
}

std::vector<BubbleRef> BoardModel::Neighbors(Vec2Int position) const {
    std::vector<BubbleRef> out;
    const Vec2Int around[4] = {{position.x, position.y - 1},
                               {position.x, position.y + 1},
                               {position.x - 1, position.y},
                               {position.x + 1, position.y}};
    for (const Vec2Int p : around) {
        BubbleRef cell = At(p);
        if (cell.alive()) out.push_back(std::move(cell));
    }
    return out;
}

std::vector<int> BoardModel::EmptyColumns() const {
    std::vector<int> out;
    for (int x = 0; x < columns; ++x) {
        bool empty = true;
        for (int y = 0; y < rows && empty; ++y) empty = !At({x, y}).alive();
        if (empty) out.push_back(x);
    }
    return out;
}

void BoardModel::RemoveFromLists(const BubbleRef& bubble) {
    for (auto* list : {&allBubbles, &bubbleLeftGroup, &selectedBubbles}) {
        auto it = std::find(list->begin(), list->end(), bubble);
        if (it != list->end()) list->erase(it);
    }
}

void BoardModel::ClearAllLists() {
    allBubbles.clear();
    selectedBubbles.clear();
    bubbleLeftGroup.clear();
    cells.clear();
}

// ---- group search -----------------------------------------------------------------------------------

const std::vector<BubbleRef>& BoardModel::Group(const BubbleRef& start) {
    resultBubbleMyGroup.clear();
    if (!start.alive()) {
        // A destroyed bubble has no kind to compare; it stands alone.
        if (start.WasSet()) resultBubbleMyGroup.push_back(start);
        return resultBubbleMyGroup;
    }
    const BoardIndex index(*this);
    std::vector<char> visited;
    std::vector<BubbleBehaviour*> group;
    GroupOf(index, *start.get(), visited, group);
    resultBubbleMyGroup.reserve(group.size());
    for (BubbleBehaviour* b : group) resultBubbleMyGroup.emplace_back(b);
    return resultBubbleMyGroup;
}

void BoardModel::ExtendGroup(const BubbleRef& bubble) {
    auto& result = resultBubbleMyGroup;
    if (std::find(result.begin(), result.end(), bubble) == result.end()) result.push_back(bubble);
    if (!bubble.alive()) return;
    const BoardIndex index(*this);
    std::vector<char> visited(index.size(), 0);
    for (const BubbleRef& member : result)
        if (member.alive())
            if (const int slot = index.SlotOf(*member.get()); slot >= 0)
                visited[static_cast<size_t>(slot)] = 1;
    std::vector<BubbleBehaviour*> found;
    index.Visit(*bubble.get(), index.SlotOf(*bubble.get()), visited, found);
    for (BubbleBehaviour* b : found) result.emplace_back(b);
}

// ---- turn finder ------------------------------------------------------------------------------------

std::vector<TurnCandidate> BoardModel::Turns(int needSelect) const {
    std::vector<TurnCandidate> candidates;
    const BoardIndex index(*this);
    std::vector<char> marked(index.size(), 0);
    // A registered bubble that no cell holds forms a group of its own; it is marked here.
    std::vector<const BubbleBehaviour*> markedOutside;
    std::vector<char> visited;
    std::vector<BubbleBehaviour*> group;
    for (const BubbleRef& ref : allBubbles) {
        BubbleBehaviour* b = ref.get();
        if (!b) continue;
        const int slot = index.SlotOf(*b);
        if (slot >= 0 ? marked[static_cast<size_t>(slot)] != 0
                      : std::find(markedOutside.begin(), markedOutside.end(), b) != markedOutside.end())
            continue;
        GroupOf(index, *b, visited, group);
        if (static_cast<int>(group.size()) < needSelect) continue;
        candidates.push_back({BubbleRef(b), group.size()});
        for (BubbleBehaviour* member : group) {
            if (const int s = index.SlotOf(*member); s >= 0)
                marked[static_cast<size_t>(s)] = 1;
            else
                markedOutside.push_back(member);
        }
    }
    return candidates;
}

}  // namespace bubbles
