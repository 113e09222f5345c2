#pragma once
// The frame's drawing pass: clears with the main camera's background, draws the world's sprites and
// lines in sorting order, then the UI canvases on top, and shows the frame. A frame whose picture would
// equal the one on screen is neither drawn nor shown, and motion marked ambient alone is shown only a few
// times a second. With damage tracking only the rects where the picture changed are cleared, drawn and
// shown (DamageRegion). The drawn frame stays readable for screenshots (Video::ReadFrame,
// Video::SaveScreenshot).
#include <cstdint>
#include <vector>

#include "platform/rect.h"
#include "platform/world.h"

struct SDL_Renderer;

namespace platform {

class FrameItems;

// Auto: in a window drawn on the processor, where every pixel costs; a graphics card draws whole frames.
// Reference: every drawn frame whole, but with the copies On draws its parts with (tests compare the two).
enum class DamageTracking { Auto, On, Off, Reference };

class Renderer : public WorldSystem {
  public:
    // Frames a second at which changes of ambient renderables alone are shown: the rate of a window loop
    // at rest (FramePacer), which such changes leave at rest.
    static constexpr float kAmbientFramesPerSec = 15.0f;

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
    // Leaves the frames out while set (a window catching up draws only the last of them).
    static void SetSkipDraw(bool value);
    // Frames drawn and shown since start-up; a screen at rest adds none.
    static std::uint64_t presentedFrameCount();
    // Logical pixels drawn and shown since start-up (the whole screen for a whole frame).
    static std::uint64_t presentedPixelCount();
    // Frames shown for a change that is not ambient alone (a screen whose only motion is ambient rests).
    static std::uint64_t presentedMainFrameCount();
    // The next frame is drawn whatever it shows (the window was uncovered, resized or re-created).
    static void Invalidate();
    static void SetDamageTracking(DamageTracking mode);
    // Whether frames are drawn only where they changed, as set and for the current target.
    static bool TracksDamage();
    // Whether sprites the screen's edge cuts are stretched ahead as well (see SpriteTextureAt), which
    // drawing only parts needs; without damage tracking they keep the stretch cut at the edge, as before.
    static bool StretchesCutSprites();
    // Whether this frame is drawn in whole output pixels: upright sprites placed on whole pixels (a child
    // offset from its parent by whole pixels, so pictures that move together step together) and UI
    // pictures drawn from copies stretched ahead, all exact when a clip cuts them. Where damage is
    // tracked (or its Reference) at one output pixel per logical pixel; elsewhere drawing is as before.
    static bool DrawsWholePixels();
    // The pass drawn over the world on every drawn frame (the interface layer above installs its canvases
    // here); renderScale is output pixels per logical pixel; clips, when given, the only rects to draw.
    using OverlayPass = void (*)(SDL_Renderer* renderer, float renderScale, const std::vector<Rect>* clips);
    // Adds what that pass draws from this frame as items; false when it cannot tell.
    using OverlaySignature = bool (*)(float renderScale, FrameItems& items);
    // Without a signature every frame with an overlay is drawn.
    static void SetOverlayPass(OverlayPass pass, OverlaySignature signature = nullptr);

    void Render() override;
};

}  // namespace platform
