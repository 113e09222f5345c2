/*
 * Redraws the scene only when its picture would differ from the last one shown. Render collects
 * and sorts the world, has Describe fill a main and an ambient signature, and compares them with
 * those of the last shown frame. A main difference, an Invalidate call or a part that cannot
 * describe itself leads to Draw, Present and a swap of the signatures, while ambient differences
 * wait for their slower rate. DrawFrame uses the same drawing code without comparing or
 * presenting.
 */
#include "platform/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/camera.h"
#include "platform/draw_util.h"
#include "platform/frame_signature.h"
#include "platform/renderable.h"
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
    FrameSignature main;
    FrameSignature ambient;
    FrameSignature shownMain;
    FrameSignature shownAmbient;
    // True only when the last presented frame was fully described; otherwise its signatures are
    // useless for comparing and the next frame is drawn too.
    bool shown = false;
    bool invalid = true;
    double shownAt = 0.0;
    std::uint64_t presented = 0;
};

Pass& ThePass() {
    static Pass pass;
    return pass;
}

int drawnLastFrame = 0;
bool drawEveryFrame = true;
Renderer::OverlayPass overlayPass = nullptr;
Renderer::OverlaySignature overlaySignature = nullptr;

void CollectWorld(std::vector<Renderable*>& list) {
    list.clear();
    for (Renderable* x : Renderable::Enabled())
        if (x->isActiveAndEnabled() && !x->IsDestroyed()) list.push_back(x);
    std::sort(list.begin(), list.end(), &Renderable::DrawsBefore);
}

void Draw(SDL_Renderer* r, const std::vector<Renderable*>& list) {
    const Camera* camera = Camera::main();
    const Color bg = camera ? camera->backgroundColor : kNoCameraBackground;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, ColorByte(bg.r), ColorByte(bg.g), ColorByte(bg.b), 255);
    SDL_RenderClear(r);

    WorldDrawContext ctx;
    ctx.renderer = r;
    ctx.view = camera ? camera->View() : CameraView::Default();
    for (Renderable* x : list) x->Draw(ctx);
    drawnLastFrame = static_cast<int>(list.size());

    // Runs after the world so that it lands on top of it.
    if (overlayPass) overlayPass(r, Video::RenderScale());
}

// Fills both signatures; false when some part cannot say what it draws from.
bool Describe(Pass& p, SDL_Renderer* r) {
    p.main.Clear();
    p.ambient.Clear();
    FrameSignature& s = p.main;
    s.Add(Video::Generation());
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r, &ow, &oh);
    s.Add(ow);
    s.Add(oh);
    const Camera* camera = Camera::main();
    s.Add(camera ? camera->backgroundColor : kNoCameraBackground);
    const CameraView view = camera ? camera->View() : CameraView::Default();
    s.Add(view.center);
    s.Add(view.pixelsPerUnit);
    s.Add(view.screenWidth);
    s.Add(view.screenHeight);
    // Half an output pixel in world units: finer motion never shows.
    const float step = 0.5f / std::max(view.pixelsPerUnit * Video::RenderScale(), 1e-3f);
    // Both signatures need the step before any renderable describes itself. With 100 pixels per
    // unit and a render scale of 2 it is 0.5 / 200 = 0.0025 units.
    p.main.SetWorldStep(step);
    p.ambient.SetWorldStep(step);
    s.Add(static_cast<int>(p.list.size()));
    for (const Renderable* x : p.list) {
        // Which renderables draw, and in what order, is never ambient.
        s.Add(static_cast<const void*>(x));
        // Stopping here leaves both signatures half filled. Render then draws and stores shown as
        // false, so they are never compared.
        if (!x->Describe(x->ambient ? p.ambient : s)) return false;
    }
    if (!overlayPass) return true;
    return overlaySignature && overlaySignature(Video::RenderScale(), s);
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

std::uint64_t Renderer::presentedFrameCount() { return ThePass().presented; }

void Renderer::Invalidate() { ThePass().invalid = true; }

void Renderer::DrawFrame() {
    SDL_Renderer* r = Video::renderer();
    if (!r) return;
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
    if (!Video::IsInitialized()) return;
    if (!drawEveryFrame && Video::IsHeadless()) {
        Video::InvalidateFrame();
        return;
    }
    SDL_Renderer* r = Video::renderer();
    Pass& p = ThePass();
    CollectWorld(p.list);
    const bool known = Describe(p, r);
    const double now = Time::unscaledTime();
    bool draw = !known || p.invalid || !p.shown || !(p.main == p.shownMain);
    // The wait is 1/15 s, about 0.0667 s: at 60 frames a second the fourth frame after the shown
    // one. The 1e-4 s of slack keeps rounding from delaying it to the fifth.
    if (!draw && !(p.ambient == p.shownAmbient)) draw = now - p.shownAt + 1e-4 >= 1.0 / kAmbientFramesPerSec;
    if (!draw) return;

    Draw(r, p.list);
    TextCache::EndFrame();
    Video::Present();
    ++p.presented;
    // A swap is enough, because Describe clears main and ambient before filling them again. Both
    // are stored together, so any drawn frame also brings the ambient motion up to date and
    // restarts its wait.
    p.shownMain.swap(p.main);
    p.shownAmbient.swap(p.ambient);
    p.shown = known;
    p.invalid = false;
    p.shownAt = now;
}

}  // namespace platform
