#pragma once
// Draws every enabled canvas over the world, bottom canvas first.
#include <vector>

#include "platform/rect.h"

struct SDL_Renderer;

namespace platform {

class FrameItems;
struct UIFrame;

class UIDraw {
  public:
    // renderScale: output pixels per logical pixel, for crisp text. With clips (disjoint logical rects),
    // only what reaches into them is drawn, and only inside them.
    static void DrawCanvases(SDL_Renderer* renderer, float renderScale, const std::vector<Rect>* clips);
    // The same from a frame UILayout::Build has just made.
    static void DrawCanvases(SDL_Renderer* renderer, float renderScale, const UIFrame& frame,
                             const std::vector<Rect>* clips = nullptr);
    // Lays the canvases out as they are now and adds each graphic as an item (what drawing it depends on
    // and where it draws); false when some graphic cannot tell.
    static bool Describe(float renderScale, FrameItems& items);
    static bool Describe(const UIFrame& frame, float renderScale, FrameItems& items);
};

}  // namespace platform
