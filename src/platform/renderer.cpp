#include "platform/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/camera.h"
#include "platform/damage_region.h"
#include "platform/draw_util.h"
#include "platform/frame_items.h"
#include "platform/frame_signature.h"
#include "platform/renderable.h"
#include "platform/screen.h"
#include "platform/sprite_texture.h"
#include "platform/text_cache.h"
#include "platform/time.h"
#include "platform/video.h"

namespace platform {
namespace {

constexpr Color kNoCameraBackground = Color::Rgb(0, 0, 0);

Renderer& System() {
    static Renderer system;
    return system;
}

// What the last shown frame was drawn from, and this frame's lists (reused, so a frame allocates nothing).
struct Pass {
    std::vector<Renderable*> list;
    FrameItems now;
    FrameItems shownItems;
    DamageRegion damage;
    std::vector<Rect> atoms;
    bool shown = false;
    bool invalid = true;
    double shownAt = 0.0;
    std::uint64_t presented = 0;
    std::uint64_t presentedMain = 0;
    std::uint64_t presentedPixels = 0;
};

Pass& ThePass() {
    static Pass pass;
    return pass;
}

int drawnLastFrame = 0;
bool drawEveryFrame = true;
bool skipDraw = false;
DamageTracking damageMode = DamageTracking::Auto;
Renderer::OverlayPass overlayPass = nullptr;
Renderer::OverlaySignature overlaySignature = nullptr;

void CollectWorld(std::vector<Renderable*>& list) {
    // The drawing order of the last frame is kept while the same renderables are enabled: a resting
    // screen costs a check instead of a sort.
    static std::vector<Renderable*> order;
    static std::uint64_t orderVersion = ~std::uint64_t{0};
    if (orderVersion != Renderable::EnabledVersion()) {
        order = Renderable::Enabled();
        orderVersion = Renderable::EnabledVersion();
        std::sort(order.begin(), order.end(), &Renderable::DrawsBefore);
    } else if (!std::is_sorted(order.begin(), order.end(), &Renderable::DrawsBefore)) {
        std::sort(order.begin(), order.end(), &Renderable::DrawsBefore);
    }
    list.clear();
    for (Renderable* x : order)
        if (x->isActiveAndEnabled() && !x->IsDestroyed()) list.push_back(x);
}

Color Background() {
    const Camera* camera = Camera::main();
    return camera ? camera->backgroundColor : kNoCameraBackground;
}

WorldDrawContext ContextFor(SDL_Renderer* r) {
    const Camera* camera = Camera::main();
    WorldDrawContext ctx;
    ctx.renderer = r;
    ctx.view = camera ? camera->View() : CameraView::Default();
    return ctx;
}

void Draw(SDL_Renderer* r, const std::vector<Renderable*>& list) {
    const Color bg = Background();
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, ColorByte(bg.r), ColorByte(bg.g), ColorByte(bg.b), 255);
    SDL_RenderClear(r);

    const WorldDrawContext ctx = ContextFor(r);
    for (Renderable* x : list) x->Draw(ctx);
    drawnLastFrame = static_cast<int>(list.size());

    if (overlayPass) overlayPass(r, Video::RenderScale(), nullptr);
}

// Draws only inside the damage's rects (disjoint, so nothing is blended twice): each is filled with the
// background, then everything that reaches into it is drawn clipped to it. The world's items are the
// first of the frame's items, in the list's order.
void DrawInside(SDL_Renderer* r, const std::vector<Renderable*>& list, const FrameItems& items,
                const std::vector<Rect>& rects) {
    const Color bg = Background();
    const WorldDrawContext ctx = ContextFor(r);
    const auto& bounds = items.items();
    for (const Rect& area : rects) {
        const SDL_Rect clip{static_cast<int>(area.x), static_cast<int>(area.y), static_cast<int>(area.width),
                            static_cast<int>(area.height)};
        SDL_RenderSetClipRect(r, &clip);
        // Filling without blending sets the pixels as a clear would; a clear ignores the clip.
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, ColorByte(bg.r), ColorByte(bg.g), ColorByte(bg.b), 255);
        SDL_RenderFillRect(r, &clip);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const FrameItems::Item& item = bounds[i];
            if (item.bounded && !item.bounds.Overlaps(area)) continue;
            list[i]->Draw(ctx);
        }
    }
    SDL_RenderSetClipRect(r, nullptr);
    drawnLastFrame = static_cast<int>(list.size());
    if (overlayPass) overlayPass(r, Video::RenderScale(), &rects);
}

bool IsSoftwareWindow(SDL_Renderer* r) {
    if (!Video::window()) return false;
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

bool DamageOn(SDL_Renderer* r) {
    switch (damageMode) {
        case DamageTracking::On:
            return Video::IsHeadless() || IsSoftwareWindow(r);
        case DamageTracking::Off:
        case DamageTracking::Reference:
            return false;
        case DamageTracking::Auto:
            break;
    }
    return IsSoftwareWindow(r);
}

// Shows only the damaged rects of a window drawn on the processor; whole frames elsewhere.
void PresentInside(SDL_Renderer* r, const std::vector<Rect>& rects) {
    SDL_Window* window = Video::window();
    if (!window) {
        Video::Present();
        return;
    }
    SDL_RenderFlush(r);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r, &ow, &oh);
    SDL_Rect vp;
    float sx = 1.0f, sy = 1.0f;
    SDL_RenderGetViewport(r, &vp);
    SDL_RenderGetScale(r, &sx, &sy);
    static std::vector<SDL_Rect> out;
    out.clear();
    for (const Rect& a : rects) {
        // Output pixels, a pixel more each side for the scale's rounding.
        const int x0 = std::max(static_cast<int>(std::floor((vp.x + a.x) * sx)) - 1, 0);
        const int y0 = std::max(static_cast<int>(std::floor((vp.y + a.y) * sy)) - 1, 0);
        const int x1 = std::min(static_cast<int>(std::ceil((vp.x + a.xMax()) * sx)) + 1, ow);
        const int y1 = std::min(static_cast<int>(std::ceil((vp.y + a.yMax()) * sy)) + 1, oh);
        if (x1 > x0 && y1 > y0) out.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    if (!out.empty()) SDL_UpdateWindowSurfaceRects(window, out.data(), static_cast<int>(out.size()));
}

// Fills the frame's items; false when some part cannot say what it draws from.
bool Describe(Pass& p, SDL_Renderer* r) {
    p.now.Clear();
    FrameSignature& g = p.now.global();
    g.Add(Video::Generation());
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r, &ow, &oh);
    g.Add(ow);
    g.Add(oh);
    g.Add(Background());
    const Camera* camera = Camera::main();
    const CameraView view = camera ? camera->View() : CameraView::Default();
    g.Add(view.center);
    g.Add(view.pixelsPerUnit);
    g.Add(view.screenWidth);
    g.Add(view.screenHeight);
    // Half an output pixel in world units: finer motion never shows.
    const float step = 0.5f / std::max(view.pixelsPerUnit * Video::RenderScale(), 1e-3f);
    p.now.SetWorldStep(step);
    for (const Renderable* x : p.list) {
        p.now.Begin(x, x->ambient);
        if (!x->DescribeOn(view, p.now.words())) return false;
        x->DescribeOn(view, p.now.exactWords());
        Rect bounds;
        bool uncut = false;
        const bool bounded = x->Bounds(view, bounds, uncut);
        p.now.End(bounded ? &bounds : nullptr, uncut);
    }
    if (!overlayPass) return true;
    return overlaySignature && overlaySignature(Video::RenderScale(), p.now);
}

int WatchWindow(void* /*userdata*/, SDL_Event* e) {
    if (e->type != SDL_WINDOWEVENT) return 0;
    switch (e->window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            Renderer::Invalidate();
            break;
        default:
            break;
    }
    return 0;
}

bool watching = false;
bool wholePixels = false;

// Once per drawn frame: the renderer and the mode do not change while a frame is drawn.
void UpdateDrawMode(SDL_Renderer* r) {
    wholePixels = r && (damageMode == DamageTracking::Reference || DamageOn(r)) && StretchesAhead();
}

}  // namespace

void Renderer::Install() {
    World::Get().AddSystem(&System());
    Video::SetFrameDrawer([] { DrawFrame(); });
    // SDL would call a watch once for each time it was added, so a second Install must not add it
    // again.
    if (!watching) {
        SDL_AddEventWatch(&WatchWindow, nullptr);
        watching = true;
    }
    Invalidate();
}

void Renderer::Uninstall() {
    World::Get().RemoveSystem(&System());
    Video::SetFrameDrawer(nullptr);
    if (watching) {
        SDL_DelEventWatch(&WatchWindow, nullptr);
        watching = false;
    }
}

int Renderer::lastWorldDrawCount() { return drawnLastFrame; }

void Renderer::SetDrawEveryFrame(bool value) { drawEveryFrame = value; }
void Renderer::SetSkipDraw(bool value) { skipDraw = value; }

std::uint64_t Renderer::presentedFrameCount() { return ThePass().presented; }

std::uint64_t Renderer::presentedPixelCount() { return ThePass().presentedPixels; }

std::uint64_t Renderer::presentedMainFrameCount() { return ThePass().presentedMain; }

bool Renderer::DrawsWholePixels() { return wholePixels; }

void Renderer::SetDamageTracking(DamageTracking mode) { damageMode = mode; }

bool Renderer::StretchesCutSprites() {
    SDL_Renderer* r = Video::renderer();
    if (!r) return false;
    return damageMode == DamageTracking::Reference || DamageOn(r);
}

bool Renderer::TracksDamage() {
    SDL_Renderer* r = Video::renderer();
    return r && DamageOn(r);
}

void Renderer::Invalidate() { ThePass().invalid = true; }

void Renderer::DrawFrame() {
    SDL_Renderer* r = Video::renderer();
    if (!r) return;
    UpdateDrawMode(r);
    // Its own list: a screenshot may be taken between frames, from any state.
    static std::vector<Renderable*> list;
    CollectWorld(list);
    Draw(r, list);
}

void Renderer::SetOverlayPass(OverlayPass pass, OverlaySignature signature) {
    if (pass == overlayPass && signature == overlaySignature) return;
    overlayPass = pass;
    overlaySignature = signature;
    Invalidate();
}

void Renderer::Render() {
    if (!Video::IsInitialized() || skipDraw) return;
    if (!drawEveryFrame && Video::IsHeadless()) {
        Video::InvalidateFrame();
        return;
    }
    SDL_Renderer* r = Video::renderer();
    UpdateDrawMode(r);
    Pass& p = ThePass();
    CollectWorld(p.list);
    const bool known = Describe(p, r);
    const double now = Time::unscaledTime();
    p.damage.Reset(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    bool ambientOnly = false;
    if (!known || p.invalid || !p.shown) {
        p.damage.SetWhole();
    } else {
        const FrameChange change = CompareFrames(p.shownItems, p.now, p.damage);
        if (!change.any) return;
        // A little early still counts: the frames of a loop at rest come about as often, give or take.
        constexpr double kAmbientGapSec = 0.9 / kAmbientFramesPerSec;
        if (change.ambient && now - p.shownAt + 1e-4 < kAmbientGapSec) return;
        ambientOnly = change.ambient;
    }
    bool partial = !p.damage.whole() && DamageOn(r);
    if (partial) {
        // Scaled copies are drawn whole or not at all: they are only exact uncut.
        p.atoms.clear();
        for (const FrameItems::Item& item : p.now.items())
            if (item.uncut) p.atoms.push_back(item.bounds);
        p.damage.Finish(p.atoms);
        partial = !p.damage.whole();
    }
    if (partial)
        DrawInside(r, p.list, p.now, p.damage.rects());
    else
        Draw(r, p.list);
    TextCache::EndFrame();
    if (partial && !Video::IsHeadless())
        PresentInside(r, p.damage.rects());
    else
        Video::Present();
    ++p.presented;
    if (!ambientOnly) ++p.presentedMain;
    p.presentedPixels += static_cast<std::uint64_t>(partial ? p.damage.area()
                                                            : static_cast<float>(Screen::width()) *
                                                                  static_cast<float>(Screen::height()));
    p.shownItems.swap(p.now);
    p.shown = known;
    p.invalid = false;
    p.shownAt = now;
}

}  // namespace platform
