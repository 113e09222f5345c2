/*
 * Turns a laid-out UIFrame into SDL draw calls, or into a description of the same picture that
 * draws nothing. Both paths walk the nodes in frame order, skip the same invisible ones and build
 * the same context for each, so what is described matches what is drawn. Drawing covers either the
 * whole screen or a list of damaged areas, with the renderer's clip rect as the state carried from
 * node to node.
 */
#include "platform/ui/ui_draw.h"

#include <SDL.h>

#include <cmath>

#include "platform/frame_items.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_graphic.h"
#include "platform/ui/ui_layout.h"

namespace platform {
namespace {

// Position rounds down and size rounds up, each on its own: x 10.6 with width 20.2 becomes 10 and
// 21.
SDL_Rect NodeClip(const UINode& n) {
    return {static_cast<int>(std::floor(n.clip.x)), static_cast<int>(std::floor(n.clip.y)),
            static_cast<int>(std::ceil(n.clip.width)), static_cast<int>(std::ceil(n.clip.height))};
}

SDL_Rect WholePixels(const Rect& r) {
    return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
            static_cast<int>(r.height)};
}

// Sets the node's clip, within damage when drawing only there.
void SetClip(SDL_Renderer* r, const UINode& n, const SDL_Rect* damage, bool& clipping, Rect& current) {
    // This branch leaves clipping and current untouched, so they describe the renderer only in
    // full draws.
    if (damage) {
        SDL_Rect rect = *damage;
        if (n.clipped) {
            const SDL_Rect own = NodeClip(n);
            // No overlap needs an empty rect here, as passing null to SDL would lift the clip
            // altogether.
            if (!SDL_IntersectRect(&own, damage, &rect)) rect = {damage->x, damage->y, 0, 0};
        }
        SDL_RenderSetClipRect(r, &rect);
        return;
    }
    if (!n.clipped) {
        if (clipping) SDL_RenderSetClipRect(r, nullptr);
        clipping = false;
        return;
    }
    // Neighbouring nodes often share a clip. The value in current counts only while clipping is
    // true, since lifting the clip leaves it stale.
    if (clipping && current == n.clip) return;
    const SDL_Rect rect = NodeClip(n);
    SDL_RenderSetClipRect(r, &rect);
    clipping = true;
    current = n.clip;
}

bool Drawn(const UINode& n) {
    if (n.graphicCount == 0 || n.alpha <= 0.0f) return false;
    return !n.clipped || (n.clip.width > 0.0f && n.clip.height > 0.0f);
}

UIDrawContext ContextOf(SDL_Renderer* renderer, float renderScale, const UINode& n) {
    UIDrawContext ctx;
    ctx.renderer = renderer;
    ctx.rect = n.screen;
    ctx.scale = n.scale;
    ctx.canvasScale = n.canvas ? n.canvas->scaleFactor() : 1.0f;
    ctx.renderScale = renderScale;
    ctx.alpha = n.alpha;
    return ctx;
}

Rect BoundsOf(UIGraphic& g, const UINode& n, const UIDrawContext& ctx) {
    const Rect b = g.DrawnBounds(ctx);
    return n.clipped ? b.Intersect(n.clip) : b;
}

void DrawAll(SDL_Renderer* renderer, float renderScale, const UIFrame& frame) {
    // Assumes the renderer arrives without a clip: unclipped nodes at the start set none.
    bool clipping = false;
    Rect clip{};
    for (const UINode& n : frame.nodes) {
        if (!Drawn(n)) continue;
        SetClip(renderer, n, nullptr, clipping, clip);
        const UIDrawContext ctx = ContextOf(renderer, renderScale, n);
        for (int i = 0; i < n.graphicCount; ++i) frame.graphics[n.firstGraphic + i]->Draw(ctx);
    }
    if (clipping) SDL_RenderSetClipRect(renderer, nullptr);
}

void DrawInside(SDL_Renderer* renderer, float renderScale, const UIFrame& frame,
                const std::vector<Rect>& clips) {
    bool clipping = false;
    Rect clip{};
    // Areas are the outer loop, so a graphic reaching into two of them is drawn twice, each time
    // cut to one. Because they are disjoint, no translucent pixel blends twice.
    for (const Rect& area : clips) {
        const SDL_Rect damage = WholePixels(area);
        for (const UINode& n : frame.nodes) {
            if (!Drawn(n)) continue;
            const UIDrawContext ctx = ContextOf(renderer, renderScale, n);
            bool set = false;
            for (int i = 0; i < n.graphicCount; ++i) {
                UIGraphic* g = frame.graphics[n.firstGraphic + i];
                if (!BoundsOf(*g, n, ctx).Overlaps(area)) continue;
                // Set once per node, and only when one of its graphics reaches into the area.
                if (!set) SetClip(renderer, n, &damage, clipping, clip);
                set = true;
                g->Draw(ctx);
            }
        }
    }
    // Unconditional, because clipping stays false throughout a damage draw.
    SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace

void UIDraw::DrawCanvases(SDL_Renderer* renderer, float renderScale, const std::vector<Rect>* clips) {
    // Kept between calls to reuse the vectors' memory; Build empties it first.
    static UIFrame frame;
    UILayout::Build(frame);
    DrawCanvases(renderer, renderScale, frame, clips);
}

void UIDraw::DrawCanvases(SDL_Renderer* renderer, float renderScale, const UIFrame& frame,
                          const std::vector<Rect>* clips) {
    if (clips)
        DrawInside(renderer, renderScale, frame, *clips);
    else
        DrawAll(renderer, renderScale, frame);
}

bool UIDraw::Describe(float renderScale, FrameItems& items) {
    static UIFrame frame;
    UILayout::Build(frame);
    return Describe(frame, renderScale, items);
}

bool UIDraw::Describe(const UIFrame& frame, float renderScale, FrameItems& items) {
    items.global().Add(renderScale);
    FrameSignature& s = items.words();
    for (const UINode& n : frame.nodes) {
        if (!Drawn(n)) continue;
        // There is no renderer here, so a graphic's Describe, DrawnBounds and ExactWhenCut must
        // work without one.
        const UIDrawContext ctx = ContextOf(nullptr, renderScale, n);
        for (int i = 0; i < n.graphicCount; ++i) {
            UIGraphic* g = frame.graphics[n.firstGraphic + i];
            items.Begin(g, g->ambient);
            s.Add(n.screen);
            s.Add(n.scale);
            s.Add(ctx.canvasScale);
            s.Add(n.alpha);
            // The flag goes in ahead of the optional clip, so gaining or losing a clip changes the
            // words too.
            s.Add(n.clipped);
            if (n.clipped) s.Add(n.clip);
            // Stops with this item begun but not ended and later graphics missing, so items is
            // incomplete after false.
            if (!g->Describe(ctx, s)) return false;
            const Rect bounds = BoundsOf(*g, n, ctx);
            // Scaled copies are exact only uncut; texts are treated alike.
            items.End(&bounds, !g->ExactWhenCut(ctx));
        }
    }
    return true;
}

}  // namespace platform
