#pragma once
// Where a frame's pixels may differ from the one on screen: the rects of what moved, appeared, disappeared
// or changed (each item's own rect holds the margin its drawing needs), grown to whole pixels, merged until
// no two overlap or nearly touch, at most kMaxRects of them, or the whole screen when they would cover much
// of it anyway. Drawing only there, each rect cleared and redrawn from everything that reaches into it, gives
// the same pixels as drawing the whole frame.
#include <vector>

#include "platform/rect.h"

namespace platform {

class FrameItems;

class DamageRegion {
  public:
    static constexpr int kMaxRects = 12;
    // Rects this close are drawn as one: a clip and a present cost more than a thin strip of pixels.
    static constexpr float kJoinGapPx = 8.0f;
    // Above this share of the screen the whole frame is drawn.
    static constexpr float kWholeShare = 0.5f;

    // Starts an empty region on a screen of width x height logical pixels.
    void Reset(float width, float height);
    void Add(const Rect& r);
    void SetWhole() { whole_ = true; }
    // Merges the rects. Every rect that reaches partly into an atom grows to hold all of it: atoms are
    // drawn by operations that are only exact when they are not cut (a scaled copy samples from where
    // its clipped part starts).
    void Finish(const std::vector<Rect>& atoms);

    bool whole() const { return whole_; }
    bool empty() const { return !whole_ && rects_.empty(); }
    // Whole pixels, no two overlapping; the screen itself when whole().
    const std::vector<Rect>& rects() const { return rects_; }
    // Logical pixels covered.
    float area() const;

  private:
    bool MergeOnce();
    void Merge();
    bool GrowIntoAtoms(const std::vector<Rect>& atoms);

    float width_ = 0.0f;
    float height_ = 0.0f;
    bool whole_ = false;
    std::vector<Rect> rects_;
};

// What changed between the frame on screen and this one.
struct FrameChange {
    bool any = false;      // some pixel may differ
    bool ambient = false;  // and every change is of ambient items
};

// Adds to damage the rects where now may differ from shown (or makes it whole): items whose words
// differ, and items whose exact words alone differ, which do not make a change by themselves.
FrameChange CompareFrames(const FrameItems& shown, const FrameItems& now, DamageRegion& damage);

}  // namespace platform
