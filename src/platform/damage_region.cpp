/*
 * Turns the differences between two frames into a short list of screen rects to redraw. Reset
 * comes first, because Add clips to the size it sets; CompareFrames then feeds the region through
 * Add and SetWhole, and Finish comes last. Until Finish has run, the rects may overlap and the
 * whole flag is not yet reflected in them.
 */
#include "platform/damage_region.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "platform/frame_items.h"

namespace platform {
namespace {

Rect Union(const Rect& a, const Rect& b) {
    const float x = std::min(a.x, b.x);
    const float y = std::min(a.y, b.y);
    return {x, y, std::max(a.xMax(), b.xMax()) - x, std::max(a.yMax(), b.yMax()) - y};
}

float Area(const Rect& r) { return r.width * r.height; }

// True for overlapping rects too. The gap is strict: with 8, a rect ending at x = 10 joins one
// starting at 17 but not one starting at 18.
bool Near(const Rect& a, const Rect& b, float gap) {
    return a.x < b.xMax() + gap && b.x < a.xMax() + gap && a.y < b.yMax() + gap && b.y < a.yMax() + gap;
}

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.xMax() <= outer.xMax() &&
           inner.yMax() <= outer.yMax();
}

}  // namespace

void DamageRegion::Reset(float width, float height) {
    width_ = width;
    height_ = height;
    whole_ = false;
    rects_.clear();
}

void DamageRegion::Add(const Rect& r) {
    // The negated tests also turn away NaN sizes, which a plain <= 0 would let through.
    if (whole_ || !(r.width > 0.0f) || !(r.height > 0.0f)) return;
    // Edges round outwards so partly covered pixels count: x 10.4 with width 5.2 becomes 10 to 16.
    const float x0 = std::max(std::floor(r.x), 0.0f);
    const float y0 = std::max(std::floor(r.y), 0.0f);
    const float x1 = std::min(std::ceil(r.xMax()), width_);
    const float y1 = std::min(std::ceil(r.yMax()), height_);
    if (!(x1 > x0) || !(y1 > y0)) return;
    rects_.push_back({x0, y0, x1 - x0, y1 - y0});
}

bool DamageRegion::MergeOnce() {
    for (std::size_t i = 0; i < rects_.size(); ++i)
        for (std::size_t j = i + 1; j < rects_.size(); ++j)
            if (Near(rects_[i], rects_[j], kJoinGapPx)) {
                rects_[i] = Union(rects_[i], rects_[j]);
                rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(j));
                // Stops after one join, as the larger rect may now be near one already passed
                // over.
                return true;
            }
    if (static_cast<int>(rects_.size()) <= kMaxRects) return false;
    // Too many: join the two whose union adds the least.
    std::size_t bi = 0, bj = 1;
    // Reached only with more than kMaxRects rects, so the starting pair 0 and 1 exists.
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < rects_.size(); ++i)
        for (std::size_t j = i + 1; j < rects_.size(); ++j) {
            // Two 10x10 rects in a row at x = 0 and x = 30 have a 40x10 union, so joining them
            // adds 200.
            const float extra = Area(Union(rects_[i], rects_[j])) - Area(rects_[i]) - Area(rects_[j]);
            if (extra < best) {
                best = extra;
                bi = i;
                bj = j;
            }
        }
    rects_[bi] = Union(rects_[bi], rects_[bj]);
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bj));
    return true;
}

void DamageRegion::Merge() {
    // Ends because each true result removed one rect.
    while (MergeOnce()) {
    }
}

bool DamageRegion::GrowIntoAtoms(const std::vector<Rect>& atoms) {
    bool grown = false;
    const Rect screen{0.0f, 0.0f, width_, height_};
    for (Rect& r : rects_)
        for (const Rect& atom : atoms) {
            // Only the visible part of an atom counts, which keeps grown rects on the screen.
            const Rect a = atom.Intersect(screen);
            if (!(a.width > 0.0f) || !(a.height > 0.0f) || !r.Overlaps(a) || Inside(a, r)) continue;
            const Rect u = Union(r, a);
            // Whole pixels, as Add makes them.
            const float x0 = std::floor(u.x), y0 = std::floor(u.y);
            r = {x0, y0, std::ceil(u.xMax()) - x0, std::ceil(u.yMax()) - y0};
            grown = true;
        }
    return grown;
}

void DamageRegion::Finish(const std::vector<Rect>& atoms) {
    if (!whole_) {
        // Growing can bring rects together, and a merged rect can cut another atom, so both repeat
        // until nothing grows.
        do {
            Merge();
        } while (GrowIntoAtoms(atoms));
        // Merged rects do not overlap, so the sum counts no pixel twice.
        if (area() > kWholeShare * width_ * height_) whole_ = true;
    }
    if (whole_) rects_.assign(1, Rect{0.0f, 0.0f, width_, height_});
}

float DamageRegion::area() const {
    float sum = 0.0f;
    for (const Rect& r : rects_) sum += Area(r);
    return sum;
}

FrameChange CompareFrames(const FrameItems& shown, const FrameItems& now, DamageRegion& damage) {
    FrameChange change;
    bool main = false;
    const auto redraw = [&](const FrameItems::Item& item) {
        if (item.bounded)
            damage.Add(item.bounds);
        else
            damage.SetWhole();
    };
    // Unlike redraw alone, this also counts as a change of the frame.
    const auto note = [&](const FrameItems::Item& item) {
        change.any = true;
        if (!item.ambient) main = true;
        redraw(item);
    };
    if (!(shown.global() == now.global())) {
        damage.SetWhole();
        change.any = true;
        return change;
    }
    const auto& old = shown.items();
    const auto& items = now.items();
    // A change too fine to show is no reason to draw, but once drawn the item is drawn where it is now.
    const auto compare = [&](std::size_t i, std::size_t j) {
        if (!now.SameWords(i, shown, j)) {
            // Both places are damaged: the old one to clear the item, the new one to draw it.
            note(old[j]);
            note(items[i]);
        } else if (!now.SameExactWords(i, shown, j)) {
            redraw(old[j]);
            redraw(items[i]);
        }
    };
    // Usually the same items in the same order: pair them by place.
    bool samePlaces = old.size() == items.size();
    for (std::size_t i = 0; samePlaces && i < items.size(); ++i) samePlaces = old[i].key == items[i].key;
    if (samePlaces) {
        for (std::size_t i = 0; i < items.size(); ++i) compare(i, i);
        change.ambient = change.any && !main;
        return change;
    }
    // Static to reuse their storage, so two threads must not compare frames at once.
    static std::unordered_map<const void*, std::size_t> before;
    static std::vector<bool> kept;
    before.clear();
    // For a repeated key emplace keeps the first index; later old ones stay unmatched and are
    // noted as gone.
    for (std::size_t i = 0; i < old.size(); ++i) before.emplace(old[i].key, i);
    kept.assign(old.size(), false);
    std::size_t lastOld = 0;
    bool first = true;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto it = before.find(items[i].key);
        if (it == before.end()) {
            note(items[i]);
            continue;
        }
        const std::size_t j = it->second;
        // Drawn in another order: what covers what may have changed anywhere.
        if (!first && j <= lastOld) {
            // Old A B C against new A C B: C sets lastOld to 2, then B is found at 1. A key
            // repeated in the new frame also ends here.
            damage.SetWhole();
            change.any = true;
            return change;
        }
        first = false;
        lastOld = j;
        kept[j] = true;
        compare(i, j);
    }
    for (std::size_t j = 0; j < old.size(); ++j)
        if (!kept[j]) note(old[j]);
    change.ambient = change.any && !main;
    return change;
}

}  // namespace platform
