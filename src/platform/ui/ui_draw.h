#pragma once
// Draws every enabled canvas over the world, bottom canvas first.
struct SDL_Renderer;

namespace platform {

class FrameSignature;
struct UIFrame;

class UIDraw {
  public:
    // renderScale: output pixels per logical pixel, for crisp text.
    static void DrawCanvases(SDL_Renderer* renderer, float renderScale);
    // The same from a frame UILayout::Build has just made.
    static void DrawCanvases(SDL_Renderer* renderer, float renderScale, const UIFrame& frame);
    // Lays the canvases out as they are now and adds what drawing them depends on; false when some
    // graphic cannot tell.
    static bool Describe(float renderScale, FrameSignature& signature);
    static bool Describe(const UIFrame& frame, float renderScale, FrameSignature& signature);
};

}  // namespace platform
