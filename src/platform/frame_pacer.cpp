#include "platform/frame_pacer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/renderer.h"
#include "platform/video.h"

namespace platform {
namespace {
double NowSec() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

FramePacer::FramePacer(double periodSec) : period_(periodSec > 0.0 ? periodSec : 1.0 / 60.0) {}

double FramePacer::DisplayPeriodSec() {
    SDL_Window* window = Video::window();
    SDL_DisplayMode mode;
    const int display = window ? SDL_GetWindowDisplayIndex(window) : -1;
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0)
        return 1.0 / 60.0;
    return 1.0 / mode.refresh_rate;
}

void FramePacer::WaitForNextFrame() {
    const double now = NowSec();
    const std::uint64_t shown = Renderer::presentedMainFrameCount();
    if (shown != lastShown_ || lastShownAt_ < 0.0) {
        lastShown_ = shown;
        lastShownAt_ = now;
    }
    const bool resting = now - lastShownAt_ >= kRestAfterSec;
    if (due_ < 0.0) due_ = now;
    due_ += resting ? std::max(period_, 1.0 / kRestFramesPerSec) : period_;
    // A slow frame moves the schedule instead of making the next ones hurry to catch up.
    if (due_ < now) {
        due_ = now;
        return;
    }
    // Whole milliseconds, rounded down: a frame a little early is better than one a refresh late.
    const auto ms = static_cast<int>(std::floor((due_ - now) * 1000.0));
    if (ms <= 0) return;
    if (!resting) {
        SDL_Delay(static_cast<Uint32>(ms));
        return;
    }
    // At rest the wait ends with the first input, which the next frame then handles.
    if (SDL_WaitEventTimeout(nullptr, ms) == 1) due_ = NowSec();
}

}  // namespace platform
