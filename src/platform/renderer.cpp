#include "platform/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/camera.h"
#include "platform/draw_util.h"
#include "platform/renderable.h"
#include "platform/text_cache.h"
#include "platform/video.h"

namespace platform {
namespace {

constexpr Color kNoCameraBackground = Color::Rgb(0, 0, 0);

Renderer& System() {
    static Renderer system;
    return system;
}

std::vector<Renderable*>& DrawList() {
    static std::vector<Renderable*> list;
    return list;
}

int drawnLastFrame = 0;
Renderer::OverlayPass overlayPass = nullptr;
bool drawEveryFrame = true;

}  // namespace

void Renderer::Install() {
    World::Get().AddSystem(&System());
    Video::SetFrameDrawer([] { DrawFrame(); });
}

void Renderer::Uninstall() {
    World::Get().RemoveSystem(&System());
    Video::SetFrameDrawer(nullptr);
}

int Renderer::lastWorldDrawCount() { return drawnLastFrame; }

void Renderer::SetDrawEveryFrame(bool value) { drawEveryFrame = value; }

void Renderer::DrawFrame() {
    SDL_Renderer* r = Video::renderer();
    if (!r) return;
    const Camera* camera = Camera::main();
    const Color bg = camera ? camera->backgroundColor : kNoCameraBackground;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, ColorByte(bg.r), ColorByte(bg.g), ColorByte(bg.b), 255);
    SDL_RenderClear(r);

    WorldDrawContext ctx;
    ctx.renderer = r;
    ctx.view = camera ? camera->View() : CameraView::Default();
    auto& list = DrawList();
    list.clear();
    for (Renderable* x : Renderable::Enabled())
        if (x->isActiveAndEnabled() && !x->IsDestroyed()) list.push_back(x);
    std::sort(list.begin(), list.end(), &Renderable::DrawsBefore);
    for (Renderable* x : list) x->Draw(ctx);
    drawnLastFrame = static_cast<int>(list.size());

    if (overlayPass) overlayPass(r, Video::RenderScale());
}

void Renderer::SetOverlayPass(OverlayPass pass) { overlayPass = pass; }

void Renderer::Render() {
    if (!Video::IsInitialized()) return;
    if (!drawEveryFrame && Video::IsHeadless()) {
        Video::InvalidateFrame();
        return;
    }
    DrawFrame();
    TextCache::EndFrame();
    Video::Present();
}

}  // namespace platform
