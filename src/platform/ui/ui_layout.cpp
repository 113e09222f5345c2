#include "platform/ui/ui_layout.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/ui_behaviour.h"
#include "platform/ui/ui_graphic.h"
#include "platform/ui/ui_group.h"
#include "platform/ui/ui_rect.h"
#include "platform/world.h"

namespace platform {
namespace {

// An object's UI components, found once: they stay the same while the world's structure does (no
// component came or went), so a layout at rest makes no type searches. Enabled flags are read each time.
struct Parts {
    Canvas* nested = nullptr;
    UIRect* rect = nullptr;
    UIGroup* group = nullptr;
    std::vector<UIBehaviour*> behaviours;
    std::vector<UIGraphic*> graphics;
};

struct PartsCache {
    std::uint64_t version = 0;
    std::unordered_map<const GameObject*, Parts> parts;
};

PartsCache& Cache() {
    static PartsCache cache;
    return cache;
}

const Parts& PartsOf(GameObject* o) {
    PartsCache& cache = Cache();
    const std::uint64_t version = o->world().structureVersion();
    if (cache.version != version) {
        cache.parts.clear();
        cache.version = version;
    }
    auto [it, added] = cache.parts.try_emplace(o);
    Parts& p = it->second;
    if (!added) return p;
    p.nested = o->GetComponent<Canvas>();
    p.rect = o->GetComponent<UIRect>();
    p.group = o->GetComponent<UIGroup>();
    for (const auto& c : o->components()) {
        if (c->IsDestroyed()) continue;
        if (auto* b = dynamic_cast<UIBehaviour*>(c.get())) p.behaviours.push_back(b);
        if (auto* g = dynamic_cast<UIGraphic*>(c.get())) p.graphics.push_back(g);
    }
    return p;
}

bool Live(const Component* c) { return !c->IsDestroyed() && c->enabled(); }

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

void CollectGraphics(UIFrame& f, UINode& n, const Parts& parts) {
    n.firstGraphic = static_cast<int>(f.graphics.size());
    for (UIGraphic* g : parts.graphics)
        if (Live(g)) f.graphics.push_back(g);
    n.graphicCount = static_cast<int>(f.graphics.size()) - n.firstGraphic;
}

// Runs the object's OnPreLayout calls and returns its parts as they are after them. A call may destroy a
// component (which the later ones then skip), never add one; a changed structure has the parts found again.
const Parts& PreLayout(GameObject* o) {
    for (UIBehaviour* b : PartsOf(o).behaviours)
        if (Live(b)) b->OnPreLayout();
    return PartsOf(o);
}

void Visit(UIFrame& f, GameObject* o, int parentIndex, Canvas* canvas) {
    if (!o->activeSelf() || o->IsDestroyed()) return;
    // A canvas further down is a root of its own, drawn in its own order.
    if (Canvas* nested = PartsOf(o).nested; nested && nested->enabled()) return;
    const Parts& parts = PreLayout(o);
    const UINode parent = f.nodes[parentIndex];
    UINode n;
    n.object = o;
    n.canvas = canvas;
    n.parent = parentIndex;
    n.rect = parts.rect;
    n.alpha = parent.alpha;
    n.interactable = parent.interactable;
    n.blocksRaycasts = parent.blocksRaycasts;
    n.clipped = parent.clipped;
    n.clip = parent.clip;
    if (parent.rect && parent.rect->clipChildren) {
        n.clip = parent.clipped ? parent.clip.Intersect(parent.screen) : parent.screen;
        n.clipped = true;
    }
    ApplyGroup(n, parts.group);

    n.local = n.rect ? n.rect->ComputeLocalRect(parent.local) : parent.local;
    Vec2 s = o->localScale();
    Vec2 pivot{0.5f, 0.5f};
    if (n.rect) {
        s = {s.x * n.rect->effectScale.x, s.y * n.rect->effectScale.y};
        pivot = n.rect->pivot;
    }
    // Scaling around the pivot, composed with the parent's mapping to the screen.
    const Vec2 pv{n.local.x + n.local.width * pivot.x, n.local.y + n.local.height * pivot.y};
    n.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    n.offset = {parent.offset.x + parent.scale.x * pv.x * (1.0f - s.x),
                parent.offset.y + parent.scale.y * pv.y * (1.0f - s.y)};
    n.screen = {n.offset.x + n.local.x * n.scale.x, n.offset.y + n.local.y * n.scale.y,
                n.local.width * n.scale.x, n.local.height * n.scale.y};
    if (n.screen.width < 0.0f) {
        n.screen.x += n.screen.width;
        n.screen.width = -n.screen.width;
    }
    if (n.screen.height < 0.0f) {
        n.screen.y += n.screen.height;
        n.screen.height = -n.screen.height;
    }
    if (n.rect) n.rect->SetLayoutResult(n.screen, n.scale);
    CollectGraphics(f, n, parts);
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
        const Parts& parts = PreLayout(o);
        const float k = canvas->scaleFactor();
        UINode root;
        root.object = o;
        root.canvas = canvas;
        root.rect = parts.rect;
        root.local = canvas->referenceRect();
        root.scale = {k, k};
        root.screen = {0.0f, 0.0f, root.local.width * k, root.local.height * k};
        ApplyGroup(root, parts.group);
        if (root.rect) root.rect->SetLayoutResult(root.screen, root.scale);
        CollectGraphics(f, root, parts);
        const int index = static_cast<int>(f.nodes.size());
        f.nodes.push_back(root);
        VisitChildren(f, o, index, canvas);
    }
}

}  // namespace platform
