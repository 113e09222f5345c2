#pragma once
// Where a UI element sits: a rectangle in reference pixels (540x960 canvas, origin top-left, y down)
// relative to its parent element's rectangle, or the canvas for a top-level element.
//
// Anchors are fractions of the parent rect (0,0 top-left .. 1,1 bottom-right). On an axis where
// anchorMin equals anchorMax, size is the element's size; where they differ, the element spans the
// anchors plus size (0 fills the span, negative insets it). anchoredPosition moves the pivot away from
// its anchor point. The object's local scale scales the element (and its children) around its pivot.
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/rect.h"

namespace platform {

enum class UIAnchor {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight,
    Stretch,        // fills the parent
    StretchTop,     // full width along the top edge
    StretchMiddle,  // full width across the middle
    StretchBottom,  // full width along the bottom edge
    StretchLeft,    // full height along the left edge
    StretchCenter,  // full height down the middle
    StretchRight,   // full height along the right edge
};

class UIRect : public Component {
  public:
    UIRect() = default;
    UIRect(UIAnchor anchor, Vec2 position, Vec2 size_) { Place(anchor, position, size_); }

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};     // 0,0 top-left .. 1,1 bottom-right of the element itself
    Vec2 anchoredPosition{};    // reference pixels, y down
    Vec2 size{100.0f, 100.0f};  // reference pixels
    // Children draw and catch the pointer only inside this rect.
    bool clipChildren = false;
    // An extra scale around the pivot that effects own (a pressed button); multiplies the object's.
    Vec2 effectScale{1.0f, 1.0f};

    // Sets the anchors, and the pivot to the same corner or edge when movePivot.
    void SetAnchor(UIAnchor anchor, bool movePivot = true);
    // Anchor, pivot, offset from the anchor and size in one call.
    void Place(UIAnchor anchor, Vec2 position, Vec2 size_);
    // Fills the parent minus these insets, reference pixels.
    void Stretch(float left = 0.0f, float top = 0.0f, float right = 0.0f, float bottom = 0.0f);

    // The rect in its parent's unscaled space.
    Rect ComputeLocalRect(const Rect& parent) const;

    // Results of the last layout pass (the last drawn frame or pointer event), screen pixels.
    Rect screenRect() const { return screenRect_; }
    Vec2 screenScale() const { return screenScale_; }
    bool ContainsScreenPoint(Vec2 p) const { return screenRect_.Contains(p); }
    // Stored by the layout pass.
    void SetLayoutResult(const Rect& screen, Vec2 scale) {
        screenRect_ = screen;
        screenScale_ = scale;
    }

  private:
    Rect screenRect_{};
    Vec2 screenScale_{1.0f, 1.0f};
};

}  // namespace platform
