#include "platform/video.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/log.h"
#include "platform/quiet_stderr.h"
#include "platform/screen.h"
#include "platform/text_cache.h"
#include "platform/window_icon.h"

namespace platform {
namespace {

struct VideoState {
    bool initialized = false;
    bool headless = true;
    bool ownsVideoSubsystem = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;  // headless target
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    std::uint64_t generation = 1;
    std::function<void()> frameDrawer;
    bool frameStale = false;
    std::string lastError;
};

VideoState& State() {
    static VideoState state;
    return state;
}

// A graphics card shows up as a render node; without one OpenGL would be a rasteriser on the processor.
bool HasGraphicsCard() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

bool UseAccelerated(WindowRenderer choice) {
    if (choice != WindowRenderer::Auto) return choice == WindowRenderer::Accelerated;
    if (const char* driver = std::getenv("SDL_RENDER_DRIVER"); driver && *driver)
        return SDL_strcasecmp(driver, "software") != 0;
    return HasGraphicsCard();
}

SDL_Renderer* CreateWindowRenderer(SDL_Window* window, bool accelerated, bool vsync) {
    if (accelerated) {
        Uint32 flags = SDL_RENDERER_ACCELERATED;
        if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
        if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags)) return r;
        LogWarning(std::string("No accelerated renderer, using software: ") + SDL_GetError());
    }
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

// Fits the portrait window onto the desktop when the display is smaller than the logical size.
void FitWindowSize(int& w, int& h) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) return;
    const float limit = usable.h * 0.92f;
    if (h <= limit) return;
    const float s = limit / static_cast<float>(h);
    w = static_cast<int>(w * s);
    h = static_cast<int>(h * s);
}

// SDL's drivers that draw nowhere; a window on them would run unseen.
bool IsInvisibleDriver(const char* name) {
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0 ||
                    std::strcmp(name, "evdev") == 0);
}

bool OpenWindow(VideoState& s, const VideoOptions& o) {
    int initResult = 0;
    {
        // Display servers that are not there complain on standard error; the reason is reported below.
        QuietStderr quiet;
        initResult = SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    if (initResult != 0) {
        s.lastError = SDL_GetError();
        if (s.lastError.empty()) s.lastError = "no display found";
        return false;
    }
    s.ownsVideoSubsystem = true;
    // Without a display SDL falls back to a driver that shows nothing; only a caller that named such a
    // driver on purpose (SDL_VIDEODRIVER) gets it.
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    const char* driver = SDL_GetCurrentVideoDriver();
    if (IsInvisibleDriver(driver) && !(requested && *requested)) {
        s.lastError = "no display found (DISPLAY and WAYLAND_DISPLAY are not set or not reachable)";
        return false;
    }
    int w = o.width;
    int h = o.height;
    FitWindowSize(w, h);
    const bool accelerated = UseAccelerated(o.renderer);
    // Drawing on the processor goes straight into the window; without this SDL would route it through
    // an OpenGL texture after all.
    if (!accelerated) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Hidden until its renderer exists: an OpenGL renderer would otherwise replace the window it was
    // given by a new one, and the player would see a window flash up and vanish.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (accelerated) flags |= SDL_WINDOW_OPENGL;
    s.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!s.window) {
        s.lastError = std::string("window creation failed: ") + SDL_GetError();
        return false;
    }
    ApplyWindowIcon(s.window);
    // Never smaller than asked, nor larger than the window fitted onto a small desktop.
    const float minScale = std::clamp(o.minWindowScale, 0.1f, 1.0f);
    SDL_SetWindowMinimumSize(s.window, std::min(w, static_cast<int>(o.width * minScale)),
                             std::min(h, static_cast<int>(o.height * minScale)));
    s.renderer = CreateWindowRenderer(s.window, accelerated, o.vsync);
    if (!s.renderer) {
        s.lastError = std::string("renderer creation failed: ") + SDL_GetError();
        return false;
    }
    SDL_RenderSetLogicalSize(s.renderer, o.width, o.height);
    SDL_ShowWindow(s.window);
    return true;
}

bool OpenSurface(VideoState& s, const VideoOptions& o) {
    s.surface = SDL_CreateRGBSurfaceWithFormat(0, o.width, o.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s.surface) {
        s.lastError = std::string("off-screen surface creation failed: ") + SDL_GetError();
        return false;
    }
    s.renderer = SDL_CreateSoftwareRenderer(s.surface);
    if (!s.renderer) {
        s.lastError = std::string("software renderer creation failed: ") + SDL_GetError();
        return false;
    }
    return true;
}

void CloseAll(VideoState& s) {
    // Text textures go while their renderer still exists; sprite textures of this generation are
    // freed with the renderer and their cache slots see the generation change.
    TextCache::Clear();
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    if (s.window) SDL_DestroyWindow(s.window);
    if (s.surface) SDL_FreeSurface(s.surface);
    if (s.ownsVideoSubsystem) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    s.renderer = nullptr;
    s.window = nullptr;
    s.surface = nullptr;
    s.ownsVideoSubsystem = false;
    s.initialized = false;
}

void CopyArgbToImage(const Uint32* src, int pitchPixels, int w, int h, Image& out) {
    out = Image(w, h);
    for (int y = 0; y < h; ++y) {
        const Uint32* row = src + static_cast<size_t>(y) * pitchPixels;
        for (int x = 0; x < w; ++x) {
            const Uint32 p = row[x];
            out.At(x, y) = {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                            static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24)};
        }
    }
}

bool ReadWindowFrame(VideoState& s, Image& out) {
    if (s.frameDrawer) s.frameDrawer();
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(s.renderer, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return false;
    SDL_Rect vp;
    float sx = 1.0f, sy = 1.0f;
    SDL_RenderGetViewport(s.renderer, &vp);
    SDL_RenderGetScale(s.renderer, &sx, &sy);
    // The read starts at the viewport's corner; the buffer is the whole output so it always fits.
    std::vector<Uint32> pixels(static_cast<size_t>(ow) * oh, 0xff000000u);
    if (SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), ow * 4) != 0) {
        LogError(std::string("Reading the frame failed: ") + SDL_GetError());
        return false;
    }
    const int w = SDL_clamp(static_cast<int>(std::floor(vp.w * sx + 1e-3f)), 1, ow);
    const int h = SDL_clamp(static_cast<int>(std::floor(vp.h * sy + 1e-3f)), 1, oh);
    CopyArgbToImage(pixels.data(), ow, w, h, out);
    return true;
}

}  // namespace

bool Video::Init(const VideoOptions& options) {
    VideoState& s = State();
    if (s.initialized) Shutdown();
    s.lastError.clear();
    if (options.width <= 0 || options.height <= 0) {
        s.lastError = "the logical size must be positive";
        LogError("Video init failed: " + s.lastError);
        return false;
    }
    ++s.generation;
    s.frameStale = false;
    s.headless = options.headless;
    s.width = options.width;
    s.height = options.height;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    const bool ok = options.headless ? OpenSurface(s, options) : OpenWindow(s, options);
    if (!ok) {
        CloseAll(s);
        return false;
    }
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
    Screen::SetLogicalSize(options.width, options.height);
    s.initialized = true;
    return true;
}

void Video::Shutdown() {
    VideoState& s = State();
    if (!s.initialized && !s.renderer && !s.window && !s.surface) return;
    CloseAll(s);
    ++s.generation;
}

bool Video::IsInitialized() { return State().initialized; }
const std::string& Video::LastError() { return State().lastError; }
bool Video::IsHeadless() { return State().headless; }
SDL_Renderer* Video::renderer() { return State().initialized ? State().renderer : nullptr; }
SDL_Window* Video::window() { return State().initialized ? State().window : nullptr; }
std::uint64_t Video::Generation() { return State().generation; }

float Video::RenderScale() {
    const VideoState& s = State();
    if (!s.initialized || s.headless) return 1.0f;
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(s.renderer, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return 1.0f;
    const float scale = std::min(ow / static_cast<float>(s.width), oh / static_cast<float>(s.height));
    return scale > 0.0f ? scale : 1.0f;
}

void Video::Present() {
    VideoState& s = State();
    if (!s.initialized) return;
    s.frameStale = false;
    if (s.headless) {
        SDL_RenderFlush(s.renderer);
        return;
    }
    SDL_RenderPresent(s.renderer);
}

bool Video::ReadFrame(Image& out) {
    VideoState& s = State();
    if (!s.initialized) return false;
    if (!s.headless) return ReadWindowFrame(s, out);
    if (s.frameStale && s.frameDrawer) s.frameDrawer();
    s.frameStale = false;
    SDL_RenderFlush(s.renderer);
    if (SDL_MUSTLOCK(s.surface)) SDL_LockSurface(s.surface);
    CopyArgbToImage(static_cast<const Uint32*>(s.surface->pixels), s.surface->pitch / 4, s.surface->w,
                    s.surface->h, out);
    if (SDL_MUSTLOCK(s.surface)) SDL_UnlockSurface(s.surface);
    return true;
}

bool Video::SaveScreenshot(const std::string& path) {
    Image frame;
    if (!ReadFrame(frame)) {
        LogError("Screenshot failed: no frame to save");
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(frame.pixels.data(), frame.width, frame.height,
                                                              32, frame.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        LogError(std::string("Screenshot failed: ") + SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!ok) LogError("Screenshot failed: cannot write " + path + ": " + IMG_GetError());
    return ok;
}

void Video::SetFrameDrawer(std::function<void()> drawer) { State().frameDrawer = std::move(drawer); }

void Video::InvalidateFrame() { State().frameStale = true; }

}  // namespace platform
