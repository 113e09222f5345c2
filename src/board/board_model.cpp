#include "board/board_model.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/log.h"

namespace bubbles {
namespace {
using platform::Vec2Int;

// A one-pass index of the board for the searches: the live bubble of every cell and, per cell, its slot:
// the first cell holding the same bubble (the cell a full row-major scan would find). Visit marks are
// kept per slot here, so nothing is written on the bubbles. Valid while the cells do not change.
class BoardIndex {
  public:
    explicit BoardIndex(const BoardModel& board)
        : rows_(std::max(0, std::min(board.rows, static_cast<int>(board.cells.size())))),
          columns_(std::max(0, board.columns)) {
        const size_t size = static_cast<size_t>(rows_) * static_cast<size_t>(columns_);
        cells_.assign(size, nullptr);
        first_.assign(size, -1);
        stamps_.assign(size, 0);
        size_t capacity = 16;
        while (capacity < 2 * size) capacity *= 2;
        table_.assign(capacity, {nullptr, -1});
        for (int y = 0; y < rows_; ++y) {
            const auto& row = board.cells[static_cast<size_t>(y)].bubble;
            const int stored = std::min(columns_, static_cast<int>(row.size()));
            for (int x = 0; x < stored; ++x) {
                BubbleBehaviour* b = row[static_cast<size_t>(x)].get();
                if (!b) continue;
                const int i = y * columns_ + x;
                cells_[static_cast<size_t>(i)] = b;
                Entry& e = Find(b);
                if (!e.bubble) e = {b, i};
                first_[static_cast<size_t>(i)] = e.slot;
            }
        }
    }

    size_t size() const { return cells_.size(); }
    int columns() const { return columns_; }
    BubbleBehaviour* At(int x, int y) const {
        if (x < 0 || y < 0 || x >= columns_ || y >= rows_) return nullptr;
        return cells_[static_cast<size_t>(y * columns_ + x)];
    }
    // The slot of the bubble at (x, y); -1 outside or for an empty cell.
    int SlotAt(int x, int y) const {
        if (x < 0 || y < 0 || x >= columns_ || y >= rows_) return -1;
        return first_[static_cast<size_t>(y * columns_ + x)];
    }
    // The slot of bubble; -1 when no cell holds it.
    int SlotOf(const BubbleBehaviour& bubble) const {
        return const_cast<BoardIndex*>(this)->Find(&bubble).slot;
    }

    // Visit marks: a fresh round clears them all at once.
    void NewRound() { ++round_; }
    bool Marked(int slot) const { return stamps_[static_cast<size_t>(slot)] == round_; }
    void Mark(int slot) { stamps_[static_cast<size_t>(slot)] = round_; }

  private:
    struct Entry {
        const BubbleBehaviour* bubble;
        int slot;
    };
    // The table entry of bubble, or the free entry where it would go (open addressing).
    Entry& Find(const BubbleBehaviour* bubble) {
        const size_t mask = table_.size() - 1;
        size_t h = (reinterpret_cast<std::uintptr_t>(bubble) >> 4) * 0x9E3779B97F4A7C15ull;
        for (h &= mask;; h = (h + 1) & mask)
            if (!table_[h].bubble || table_[h].bubble == bubble) return table_[h];
    }

    int rows_ = 0;
    int columns_ = 0;
    std::vector<BubbleBehaviour*> cells_;
    std::vector<int> first_;
    std::vector<std::uint32_t> stamps_;
    std::uint32_t round_ = 0;
    std::vector<Entry> table_;
};

// The depth-first group search. A small group is cheapest with a few scans of the cells that stop at
// their bubble; past that many visits one index of the whole board pays off. Both find a bubble at the
// same (first) cell, so the order of the result does not depend on the switch.
class GroupWalk {
  public:
    static constexpr int kScansBeforeIndex = 3;

    explicit GroupWalk(const BoardModel& board) : board_(board) {}
    // Starts with the index (a scan of the whole board is coming anyway).
    GroupWalk(const BoardModel& board, BoardIndex& index) : board_(board), index_(&index) {}

    // The group of a live start into out (cleared first).
    void Run(BubbleBehaviour& start, std::vector<BubbleBehaviour*>& out) {
        out.clear();
        slots_.clear();
        int slot = kUnknown;
        if (index_) {
            index_->NewRound();
            slot = index_->SlotOf(start);
            if (slot >= 0) index_->Mark(slot);
        }
        out.push_back(&start);
        slots_.push_back(slot);
        Visit(start, slot, out);
    }
    // Continues from bubble (appended and marked by the caller along with every member of out).
    void Continue(BubbleBehaviour& bubble, std::vector<BubbleBehaviour*>& out) {
        Visit(bubble, kUnknown, out);
    }
    // With the index from the start: the slot of each member of the last Run, in its order.
    const std::vector<int>& Slots() const { return slots_; }

  private:
    BubbleBehaviour* At(int x, int y) const {
        if (index_) return index_->At(x, y);
        const BubbleRef* cell = board_.CellAt({x, y});
        return cell ? cell->get() : nullptr;
    }

    static constexpr int kUnknown = -2;

    Vec2Int CellOf(const BubbleBehaviour& bubble, int knownSlot, std::vector<BubbleBehaviour*>& out) {
        if (!index_ && ++scans_ > kScansBeforeIndex) {
            owned_.emplace_back(board_);
            index_ = &owned_.back();
            index_->NewRound();
            for (const BubbleBehaviour* member : out)
                if (const int slot = index_->SlotOf(*member); slot >= 0) index_->Mark(slot);
        }
        if (index_) {
            const int slot = knownSlot != kUnknown ? knownSlot : index_->SlotOf(bubble);
            if (slot < 0) return {-1, -1};
            return {slot % index_->columns(), slot / index_->columns()};
        }
        // Identity as a handle compares it: the same object and the same life token.
        const platform::LifeToken* life = bubble.LifeTokenOf().get();
        const int rows = std::min(board_.rows, static_cast<int>(board_.cells.size()));
        for (int y = 0; y < rows; ++y) {
            const auto& row = board_.cells[static_cast<size_t>(y)].bubble;
            const int columns = std::min(board_.columns, static_cast<int>(row.size()));
            for (int x = 0; x < columns; ++x) {
                const BubbleRef& cell = row[static_cast<size_t>(x)];
                if (cell.RawUnchecked() == &bubble && cell.Life().get() == life) return {x, y};
            }
        }
        return {-1, -1};
    }

    // Takes the visit mark of n (found at (x, y)); false if it was already taken.
    bool Take(BubbleBehaviour* n, int x, int y, const std::vector<BubbleBehaviour*>& out) {
        if (index_) {
            const int slot = index_->SlotAt(x, y);
            if (index_->Marked(slot)) return false;
            index_->Mark(slot);
            return true;
        }
        return std::find(out.begin(), out.end(), n) == out.end();
    }

    // knownSlot: the bubble's slot when the index was there to find it, otherwise kUnknown.
    void Visit(BubbleBehaviour& bubble, int knownSlot, std::vector<BubbleBehaviour*>& out) {
        const Vec2Int p = CellOf(bubble, knownSlot, out);
        // Same neighbour order as GetNeighbors: above, below, left, right. The list is taken before any
        // of them is visited.
        const Vec2Int around[4] = {{p.x, p.y - 1}, {p.x, p.y + 1}, {p.x - 1, p.y}, {p.x + 1, p.y}};
        BubbleBehaviour* same[4];
        Vec2Int where[4];
        int count = 0;
        for (const Vec2Int c : around) {
            BubbleBehaviour* n = At(c.x, c.y);
            if (!n || n->BubbleGroup != bubble.BubbleGroup) continue;
            same[count] = n;
            where[count++] = c;
        }
        for (int i = 0; i < count; ++i) {
            if (!Take(same[i], where[i].x, where[i].y, out)) continue;
            const int slot = index_ ? index_->SlotAt(where[i].x, where[i].y) : kUnknown;
            out.push_back(same[i]);
            slots_.push_back(slot);
            Visit(*same[i], slot, out);
        }
    }

    const BoardModel& board_;
    BoardIndex* index_ = nullptr;
    std::vector<BoardIndex> owned_;
    std::vector<int> slots_;
    int scans_ = 0;
};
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
    std::vector<BubbleBehaviour*> group;
    GroupWalk(*this).Run(*start.get(), group);
    resultBubbleMyGroup.reserve(group.size());
    for (BubbleBehaviour* b : group) resultBubbleMyGroup.emplace_back(b);
    return resultBubbleMyGroup;
}

void BoardModel::ExtendGroup(const BubbleRef& bubble) {
    auto& result = resultBubbleMyGroup;
    if (std::find(result.begin(), result.end(), bubble) == result.end()) result.push_back(bubble);
    if (!bubble.alive()) return;
    BoardIndex index(*this);
    index.NewRound();
    for (const BubbleRef& member : result)
        if (member.alive())
            if (const int slot = index.SlotOf(*member.get()); slot >= 0) index.Mark(slot);
    std::vector<BubbleBehaviour*> found;
    GroupWalk(*this, index).Continue(*bubble.get(), found);
    for (BubbleBehaviour* b : found) result.emplace_back(b);
}

// ---- turn finder ------------------------------------------------------------------------------------

std::vector<TurnCandidate> BoardModel::Turns(int needSelect) const {
    std::vector<TurnCandidate> candidates;
    BoardIndex index(*this);
    std::vector<char> taken(index.size(), 0);
    // A registered bubble that no cell holds forms a group of its own; it is remembered here.
    std::vector<const BubbleBehaviour*> takenOutside;
    std::vector<BubbleBehaviour*> group;
    GroupWalk walk(*this, index);
    for (const BubbleRef& ref : allBubbles) {
        BubbleBehaviour* b = ref.get();
        if (!b) continue;
        const int slot = index.SlotOf(*b);
        if (slot >= 0 ? taken[static_cast<size_t>(slot)] != 0
                      : std::find(takenOutside.begin(), takenOutside.end(), b) != takenOutside.end())
            continue;
        walk.Run(*b, group);
        if (static_cast<int>(group.size()) < needSelect) continue;
        candidates.push_back({BubbleRef(b), group.size()});
        // Only the start can lie outside the cells; every other member was found in one.
        const std::vector<int>& slots = walk.Slots();
        for (size_t i = 0; i < group.size(); ++i) {
            if (slots[i] >= 0)
                taken[static_cast<size_t>(slots[i])] = 1;
            else
                takenOutside.push_back(group[i]);
        }
    }
    return candidates;
}

}  // namespace bubbles
