#pragma once
// The frame's drawing pass: clears with the main camera's background, draws the world's sprites and
// lines in sorting order, then the UI canvases on top; windowed, the frame is then shown. The drawn
// frame stays readable for screenshots (Video::ReadFrame, Video::SaveScreenshot).
#include "platform/world.h"

struct SDL_Renderer;

namespace platform {

class Renderer : public WorldSystem {
  public:
    // Registers the pass with the world and with Video as the frame drawer (once).
    static void Install();
    static void Uninstall();

    // Draws the current world and UI without showing it; nothing without Video.
    static void DrawFrame();
    // World renderables on the last DrawFrame's list (culled ones included).
    static int lastWorldDrawCount();
    // Headless runs that only take screenshots may skip drawing every frame; a screenshot then draws the
    // world as it is when taken. Windows always draw. On by default.
    static void SetDrawEveryFrame(bool value);
    // The pass drawn over the world on every frame (the interface layer above installs its canvases
    // here); renderScale is output pixels per logical pixel.
    using OverlayPass = void (*)(SDL_Renderer* renderer, float renderScale);
    static void SetOverlayPass(OverlayPass pass);

    void Render() override;
};

}  // namespace platform
