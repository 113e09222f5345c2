/*
 * Flattens the object tree under each canvas into a UIFrame. Build adds a root node per canvas,
 * then Visit and VisitChildren recurse depth-first, so a parent's node is finished before its
 * children derive their rect, alpha, flags and clip from it. Layout happens in unscaled reference
 * pixels, and scale enters only through the offset and scale that map to the screen. The frame
 * holds raw pointers, so it is usable only while those objects and components live.
 */
#include "platform/ui/ui_layout.h"

#include "platform/ui/canvas.h"
#include "platform/ui/ui_behaviour.h"
#include "platform/ui/ui_graphic.h"
#include "platform/ui/ui_group.h"
#include "platform/ui/ui_rect.h"

namespace platform {
namespace {

void Visit(UIFrame& f, GameObject* o, int parentIndex, Canvas* canvas);

void VisitChildren(UIFrame& f, GameObject* o, int index, Canvas* canvas) {
    // The children vector may not change while we walk it: nothing here creates objects.
    for (GameObject* child : o->children()) Visit(f, child, index, canvas);
}

// Groups can only restrict what was inherited: alphas of 0.5 and 0.5 give 0.25, and a flag once
// false stays false further down.
void ApplyGroup(UINode& n, const UIGroup* g) {
    if (!g || !g->enabled()) return;
    n.alpha *= g->alpha;
    n.interactable = n.interactable && g->interactable;
    n.blocksRaycasts = n.blocksRaycasts && g->blocksRaycasts;
}

void CollectGraphics(UIFrame& f, UINode& n) {
    // The node's graphics form one contiguous run in the shared list, which holds because this
    // runs before any child is visited.
    n.firstGraphic = static_cast<int>(f.graphics.size());
    for (const auto& c : n.object->components()) {
        if (c->IsDestroyed() || !c->enabled()) continue;
        if (auto* g = dynamic_cast<UIGraphic*>(c.get())) f.graphics.push_back(g);
    }
    n.graphicCount = static_cast<int>(f.graphics.size()) - n.firstGraphic;
}

void PreLayout(GameObject* o) {
    for (const auto& c : o->components()) {
        if (c->IsDestroyed() || !c->enabled()) continue;
        if (auto* b = dynamic_cast<UIBehaviour*>(c.get())) b->OnPreLayout();
    }
}

void Visit(UIFrame& f, GameObject* o, int parentIndex, Canvas* canvas) {
    // Returning here drops the whole subtree, so checking the object's own active flag is enough
    // for its descendants.
    if (!o->activeSelf() || o->IsDestroyed()) return;
    // A canvas further down is a root of its own, drawn in its own order.
    if (auto* nested = o->GetComponent<Canvas>(); nested && nested->enabled()) return;
    // Must come before the rect and scale are read, so that changes made by the hooks count in
    // this same pass.
    PreLayout(o);
    const UINode parent = f.nodes[parentIndex];
    UINode n;
    n.object = o;
    n.canvas = canvas;
    n.parent = parentIndex;
    n.rect = o->GetComponent<UIRect>();
    n.alpha = parent.alpha;
    n.interactable = parent.interactable;
    n.blocksRaycasts = parent.blocksRaycasts;
    n.clipped = parent.clipped;
    n.clip = parent.clip;
    // The clip comes from the parent's screen rect, so a clipping element limits its children but
    // not itself. Nested clips intersect and can only shrink.
    if (parent.rect && parent.rect->clipChildren) {
        n.clip = parent.clipped ? parent.clip.Intersect(parent.screen) : parent.screen;
        n.clipped = true;
    }
    ApplyGroup(n, o->GetComponent<UIGroup>());

    n.local = n.rect ? n.rect->ComputeLocalRect(parent.local) : parent.local;
    Vec2 s = o->localScale();
    Vec2 pivot{0.5f, 0.5f};
    if (n.rect) {
        s = {s.x * n.rect->effectScale.x, s.y * n.rect->effectScale.y};
        pivot = n.rect->pivot;
    }
    // Scaling around the pivot, composed with the parent's mapping to the screen.
    const Vec2 pv{n.local.x + n.local.width * pivot.x, n.local.y + n.local.height * pivot.y};
    // Solves screen = offset + local * scale so that the pivot stays where the parent's mapping
    // puts it. With parent scale 2, offset 0, pivot at 100 and s = 0.5, scale is 1 and offset 100:
    // the pivot lands on 200 either way.
    n.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    n.offset = {parent.offset.x + parent.scale.x * pv.x * (1.0f - s.x),
                parent.offset.y + parent.scale.y * pv.y * (1.0f - s.y)};
    n.screen = {n.offset.x + n.local.x * n.scale.x, n.offset.y + n.local.y * n.scale.y,
                n.local.width * n.scale.x, n.local.height * n.scale.y};
    // A negative scale gives a negative extent, turned round so that Contains and Intersect get a
    // normal rect: x 100, width -50 becomes x 50, width 50. n.scale keeps its sign.
    if (n.screen.width < 0.0f) {
        n.screen.x += n.screen.width;
        n.screen.width = -n.screen.width;
    }
    if (n.screen.height < 0.0f) {
        n.screen.y += n.screen.height;
        n.screen.height = -n.screen.height;
    }
    if (n.rect) n.rect->SetLayoutResult(n.screen, n.scale);
    CollectGraphics(f, n);
    // Children get an index, not a pointer, because their own push_back may reallocate nodes.
    const int index = static_cast<int>(f.nodes.size());
    f.nodes.push_back(n);
    VisitChildren(f, o, index, canvas);
}

}  // namespace

void UILayout::Build(UIFrame& f) {
    f.nodes.clear();
    f.graphics.clear();
    for (Canvas* canvas : Canvas::InDrawOrder()) {
        GameObject* o = &canvas->gameObject();
        PreLayout(o);
        const float k = canvas->scaleFactor();
        UINode root;
        root.object = o;
        root.canvas = canvas;
        root.rect = o->GetComponent<UIRect>();
        // The root takes the canvas's reference rect whatever its own UIRect's anchors say; with k
        // = 2, a width of 540 covers 1080 screen pixels.
        root.local = canvas->referenceRect();
        root.scale = {k, k};
        root.screen = {0.0f, 0.0f, root.local.width * k, root.local.height * k};
        ApplyGroup(root, o->GetComponent<UIGroup>());
        if (root.rect) root.rect->SetLayoutResult(root.screen, root.scale);
        CollectGraphics(f, root);
        const int index = static_cast<int>(f.nodes.size());
        f.nodes.push_back(root);
        VisitChildren(f, o, index, canvas);
    }
}

}  // namespace platform
