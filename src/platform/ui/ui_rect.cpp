/*
 * Turns anchor settings into rectangles. SetAnchor, Place and Stretch only write the public
 * fields, with PresetOf supplying the fractions, and ComputeLocalRect later combines those fields
 * with the parent's rect. Nothing is cached, so fields may be changed directly and take effect at
 * the next layout pass.
 */
#include "platform/ui/ui_rect.h"

namespace platform {
namespace {

struct Preset {
    Vec2 min, max, pivot;
};

// In the presets y = 0 is the top edge. An axis whose min and max differ is the one that
// stretches.
Preset PresetOf(UIAnchor a) {
    switch (a) {
        case UIAnchor::TopLeft:
            return {{0, 0}, {0, 0}, {0, 0}};
        case UIAnchor::Top:
            return {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}};
        case UIAnchor::TopRight:
            return {{1, 0}, {1, 0}, {1, 0}};
        case UIAnchor::Left:
            return {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}};
        case UIAnchor::Center:
            return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
        case UIAnchor::Right:
            return {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}};
        case UIAnchor::BottomLeft:
            return {{0, 1}, {0, 1}, {0, 1}};
        case UIAnchor::Bottom:
            return {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}};
        case UIAnchor::BottomRight:
            return {{1, 1}, {1, 1}, {1, 1}};
        case UIAnchor::Stretch:
            return {{0, 0}, {1, 1}, {0.5f, 0.5f}};
        case UIAnchor::StretchTop:
            return {{0, 0}, {1, 0}, {0.5f, 0}};
        case UIAnchor::StretchMiddle:
            return {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}};
        case UIAnchor::StretchBottom:
            return {{0, 1}, {1, 1}, {0.5f, 1}};
        case UIAnchor::StretchLeft:
            return {{0, 0}, {0, 1}, {0, 0.5f}};
        case UIAnchor::StretchCenter:
            return {{0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}};
        case UIAnchor::StretchRight:
            return {{1, 0}, {1, 1}, {1, 0.5f}};
    }
    // Reached only by a value outside the enum, which is treated as Center.
    return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
}

}  // namespace

// Size and anchoredPosition stay as they are, so the element generally moves when its anchor
// changes.
void UIRect::SetAnchor(UIAnchor anchor, bool movePivot) {
    const Preset p = PresetOf(anchor);
    anchorMin = p.min;
    anchorMax = p.max;
    if (movePivot) pivot = p.pivot;
}

void UIRect::Place(UIAnchor anchor, Vec2 position, Vec2 size_) {
    SetAnchor(anchor, true);
    anchoredPosition = position;
    size = size_;
}

void UIRect::Stretch(float left, float top, float right, float bottom) {
    SetAnchor(UIAnchor::Stretch, true);
    // Insets of 10 left and 30 right in a 540 wide parent give size -40 and position -10: the
    // width is 500, centred on 260, so it runs from 10 to 510.
    size = {-(left + right), -(top + bottom)};
    anchoredPosition = {(left - right) * 0.5f, (top - bottom) * 0.5f};
}

Rect UIRect::ComputeLocalRect(const Rect& parent) const {
    const float ax0 = parent.x + parent.width * anchorMin.x;
    const float ax1 = parent.x + parent.width * anchorMax.x;
    const float ay0 = parent.y + parent.height * anchorMin.y;
    const float ay1 = parent.y + parent.height * anchorMax.y;
    const float w = (ax1 - ax0) + size.x;
    const float h = (ay1 - ay0) + size.y;
    // The pivot is placed first, then the rect is laid out around it. TopRight at position -16
    // with width 100 in a 540 wide parent puts the pivot at 524 and the left edge at 424.
    const float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
    const float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

}  // namespace platform
