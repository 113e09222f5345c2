#pragma once
// Draws every enabled canvas over the world, bottom canvas first.
struct SDL_Renderer;

namespace platform {

class UIDraw {
  public:
    // renderScale: output pixels per logical pixel, for crisp text.
    static void DrawCanvases(SDL_Renderer* renderer, float renderScale);
};

}  // namespace platform
