#pragma once
// The drawing target: a resizable high-DPI window with a letterboxed logical size, or, headless, an
// off-screen surface with the software renderer (no video device needed). Both draw through the same
// SDL_Renderer, so a headless run produces the same pixels a window shows.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/image.h"

struct SDL_Renderer;
struct SDL_Window;

namespace platform {

// How a window draws. Auto takes the graphics card when the machine has one and otherwise draws on the
// processor straight into the window, which starts faster and takes far less memory than a software
// OpenGL; the SDL_RENDER_DRIVER environment variable, when set, decides instead.
enum class WindowRenderer { Auto, Accelerated, Software };

struct VideoOptions {
    bool headless = false;
    WindowRenderer renderer = WindowRenderer::Auto;
    int width = 540;   // logical pixels
    int height = 960;  // logical pixels
    std::string title = "Bubbles";
    bool vsync = true;  // windowed only
    // The smallest the player can make the window, as a share of the logical size (windowed only).
    float minWindowScale = 0.8f;
};

class Video {
  public:
    // Opens the target; calling it again shuts the old one down first. Returns false when no window or
    // renderer can be made (LastError says why); nothing is open then. A window needs a real display:
    // SDL's invisible drivers count as none unless SDL_VIDEODRIVER asks for one.
    static bool Init(const VideoOptions& options);
    // Why the last Init failed, one lower-case phrase; empty after a successful one.
    static const std::string& LastError();
    // Frees every texture, the renderer and the window. Safe to call twice.
    static void Shutdown();

    static bool IsInitialized();
    static bool IsHeadless();
    // Valid between Init and Shutdown; null otherwise. Textures made with it die with it.
    static SDL_Renderer* renderer();
    static SDL_Window* window();
    // Bumped by Init and Shutdown: textures made under another generation belong to a dead renderer.
    static std::uint64_t Generation();
    // Output pixels per logical pixel (1 headless, larger for big or high-DPI windows).
    static float RenderScale();

    // Shows the drawn frame (windowed); headless the surface simply keeps it.
    static void Present();

    // The last completed frame as RGBA. Headless: the logical-size surface. Windowed: the frame is drawn
    // again by the frame drawer and read back before it is presented, at output resolution.
    static bool ReadFrame(Image& out);
    // Writes ReadFrame as a PNG file. Returns false (and logs) when there is no frame or the file fails.
    static bool SaveScreenshot(const std::string& path);

    // What ReadFrame calls to redraw a window's frame; the Renderer installs itself here.
    static void SetFrameDrawer(std::function<void()> drawer);
    // The surface no longer shows the world (a frame was skipped); the next headless ReadFrame draws first.
    static void InvalidateFrame();
};

}  // namespace platform
