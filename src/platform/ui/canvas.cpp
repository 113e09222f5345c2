/*
 * Tracks the enabled canvases in a shared list and works out their scale from the screen size.
 * OnEnable adds a canvas; OnDisable, OnDestroy and the destructor each remove it, so the list
 * keeps no pointer to a deleted one.
 */
#include "platform/ui/canvas.h"

#include <algorithm>

#include "platform/renderer.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "platform/ui/ui_draw.h"

namespace platform {
namespace {

std::vector<Canvas*>& List() {
    static std::vector<Canvas*> list;
    return list;
}

void Unregister(Canvas* c) { std::erase(List(), c); }

}  // namespace

Canvas::Canvas() : serial_(NextSerial()) {
    // The renderer sits below the interface layer; the first canvas hands it the pass that draws them.
    Renderer::SetOverlayPass(&UIDraw::DrawCanvases, &UIDraw::Describe);
}

Canvas::~Canvas() { Unregister(this); }

// The smaller ratio wins so the whole reference area fits: a 1080x960 screen with the default
// 540x960 gives min(2, 1) = 1, and referenceRect is then 1080 wide.
float Canvas::scaleFactor() const {
    const float sx = Screen::width() / std::max(referenceResolution.x, 1.0f);
    const float sy = Screen::height() / std::max(referenceResolution.y, 1.0f);
    return std::min(sx, sy);
}

Rect Canvas::referenceRect() const {
    const float k = scaleFactor();
    return {0.0f, 0.0f, Screen::width() / k, Screen::height() / k};
}

std::vector<Canvas*> Canvas::InDrawOrder() {
    std::vector<Canvas*> out;
    for (Canvas* c : List())
        if (c->isActiveAndEnabled() && !c->IsDestroyed()) out.push_back(c);
    // The serial settles ties because the list follows the order of enabling and std::sort is not
    // stable.
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->serial_ < b->serial_;
    });
    return out;
}

void Canvas::OnEnable() {
    if (std::find(List().begin(), List().end(), this) == List().end()) List().push_back(this);
}

void Canvas::OnDisable() { Unregister(this); }

void Canvas::OnDestroy() { Unregister(this); }

}  // namespace platform
