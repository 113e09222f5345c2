#pragma once
// One pass over every enabled canvas: computes each element's screen rect (top-down) and lists the
// elements in draw order, bottom first. Drawing walks the list forwards, hit-testing backwards.
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/rect.h"

namespace platform {

class Canvas;
class UIGraphic;
class UIRect;

struct UINode {
    GameObject* object = nullptr;
    UIRect* rect = nullptr;  // null for an object without one: it takes its parent's rect
    Canvas* canvas = nullptr;
    int parent = -1;
    Rect local{};   // in its own layout space, reference pixels
    Rect screen{};  // logical screen pixels
    Vec2 offset{};  // local to screen: screen = offset + local * scale
    Vec2 scale{1.0f, 1.0f};
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool clipped = false;
    Rect clip{};  // screen pixels, when clipped
    int firstGraphic = 0;
    int graphicCount = 0;

    bool Catches(Vec2 p) const { return screen.Contains(p) && (!clipped || clip.Contains(p)); }
};

struct UIFrame {
    std::vector<UINode> nodes;
    std::vector<UIGraphic*> graphics;  // enabled graphics, grouped by node
};

class UILayout {
  public:
    // Rebuilds frame from the current objects. Runs OnPreLayout of every active UI component.
    static void Build(UIFrame& frame);
};

}  // namespace platform
