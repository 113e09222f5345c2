/*
 * Turns a laid-out UIFrame into draw calls, or into a signature of what those calls depend on.
 * DrawCanvases and Describe walk the nodes in the same order with the same Drawn test, so a new
 * input to drawing has to go into both. The overloads without a frame first build one in a static
 * buffer of their own.
 */
#include "platform/ui/ui_draw.h"

#include <SDL.h>

#include <cmath>

#include "platform/frame_signature.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_graphic.h"
#include "platform/ui/ui_layout.h"

namespace platform {
namespace {

// The two reference parameters remember what was last set on the renderer, so neighbours with the
// same clip cost no extra call. The stored rect means something only while clipping is true.
void SetClip(SDL_Renderer* r, const UINode& n, bool& clipping, Rect& current) {
    if (!n.clipped) {
        if (clipping) SDL_RenderSetClipRect(r, nullptr);
        clipping = false;
        return;
    }
    if (clipping && current == n.clip) return;
    const SDL_Rect rect{static_cast<int>(std::floor(n.clip.x)), static_cast<int>(std::floor(n.clip.y)),
                        static_cast<int>(std::ceil(n.clip.width)),
                        static_cast<int>(std::ceil(n.clip.height))};
    SDL_RenderSetClipRect(r, &rect);
    clipping = true;
    current = n.clip;
}

bool Drawn(const UINode& n) {
    if (n.graphicCount == 0 || n.alpha <= 0.0f) return false;
    return !n.clipped || (n.clip.width > 0.0f && n.clip.height > 0.0f);
}

}  // namespace

void UIDraw::DrawCanvases(SDL_Renderer* renderer, float renderScale) {
    static UIFrame frame;
    UILayout::Build(frame);
    DrawCanvases(renderer, renderScale, frame);
}

void UIDraw::DrawCanvases(SDL_Renderer* renderer, float renderScale, const UIFrame& frame) {
    bool clipping = false;
    Rect clip{};
    for (const UINode& n : frame.nodes) {
        if (!Drawn(n)) continue;
        SetClip(renderer, n, clipping, clip);
        UIDrawContext ctx;
        ctx.renderer = renderer;
        ctx.rect = n.screen;
        ctx.scale = n.scale;
        ctx.canvasScale = n.canvas ? n.canvas->scaleFactor() : 1.0f;
        ctx.renderScale = renderScale;
        ctx.alpha = n.alpha;
        for (int i = 0; i < n.graphicCount; ++i) frame.graphics[n.firstGraphic + i]->Draw(ctx);
    }
    // The clip is renderer state that outlasts this loop; left set, it would cut whatever is drawn
    // next.
    if (clipping) SDL_RenderSetClipRect(renderer, nullptr);
}

bool UIDraw::Describe(float renderScale, FrameSignature& signature) {
    static UIFrame frame;
    UILayout::Build(frame);
    return Describe(frame, renderScale, signature);
}

bool UIDraw::Describe(const UIFrame& frame, float renderScale, FrameSignature& s) {
    s.Add(renderScale);
    for (const UINode& n : frame.nodes) {
        if (!Drawn(n)) continue;
        s.Add(n.screen);
        s.Add(n.scale);
        s.Add(n.canvas ? n.canvas->scaleFactor() : 1.0f);
        s.Add(n.alpha);
        s.Add(n.clipped);
        if (n.clipped) s.Add(n.clip);
        s.Add(n.graphicCount);
        for (int i = 0; i < n.graphicCount; ++i) {
            const UIGraphic* g = frame.graphics[n.firstGraphic + i];
            // The address goes in so that swapping one graphic for another with equal contents
            // still changes the signature.
            s.Add(static_cast<const void*>(g));
            // Stopping here leaves the signature partly filled, so it is of no use after false.
            if (!g->Describe(s)) return false;
        }
    }
    return true;
}

}  // namespace platform
