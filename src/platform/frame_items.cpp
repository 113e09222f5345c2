/*
 * Records what a frame draws as items that are index ranges into two shared word lists, and
 * compares such records. Begin notes where an item's words start, the caller appends words, and
 * End notes where they stop, so the two calls must pair up and items cannot nest.
 */
#include "platform/frame_items.h"

namespace platform {

void FrameItems::Clear() {
    global_.Clear();
    words_.Clear();
    exact_.Clear();
    items_.clear();
}

void FrameItems::Begin(const void* key, bool ambient) {
    Item item;
    item.key = key;
    item.begin = static_cast<std::uint32_t>(words_.size());
    item.exactBegin = static_cast<std::uint32_t>(exact_.size());
    item.ambient = ambient;
    items_.push_back(item);
}

// Needs an earlier Begin, as it closes the last item in place. With 12 words at Begin and 15 here,
// the item owns [12, 15).
void FrameItems::End(const Rect* bounds, bool uncut) {
    Item& item = items_.back();
    item.end = static_cast<std::uint32_t>(words_.size());
    item.exactEnd = static_cast<std::uint32_t>(exact_.size());
    item.bounded = bounds != nullptr;
    item.uncut = uncut;
    if (bounds) item.bounds = *bounds;
}

bool FrameItems::SameWords(std::size_t a, const FrameItems& other, std::size_t b) const {
    const Item& x = items_[a];
    const Item& y = other.items_[b];
    return words_.RangeEquals(x.begin, x.end, other.words_, y.begin, y.end);
}

bool FrameItems::SameExactWords(std::size_t a, const FrameItems& other, std::size_t b) const {
    const Item& x = items_[a];
    const Item& y = other.items_[b];
    return exact_.RangeEquals(x.exactBegin, x.exactEnd, other.exact_, y.exactBegin, y.exactEnd);
}

bool FrameItems::operator==(const FrameItems& other) const {
    if (!(global_ == other.global_) || !(words_ == other.words_) || items_.size() != other.items_.size())
        return false;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& x = items_[i];
        const Item& y = other.items_[i];
        // Equal flat words can still be split differently, such as [0, 2) and [2, 5) against [0,
        // 3) and [3, 5), so the ranges count too.
        if (x.key != y.key || x.begin != y.begin || x.end != y.end) return false;
    }
    return true;
}

// Each list keeps its own world step, since swapping signatures exchanges only their words.
void FrameItems::swap(FrameItems& other) noexcept {
    global_.swap(other.global_);
    words_.swap(other.words_);
    exact_.swap(other.exact_);
    items_.swap(other.items_);
}

}  // namespace platform
