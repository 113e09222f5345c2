#pragma once
// Keeps a windowed frame loop at the display's rate without spinning: between frames the thread sleeps
// until the next frame is due. Frames keep their one interval whether or not they were drawn, so the
// per-frame logic runs as it does when every frame waits for the display. A screen at rest (nothing
// but ambient motion shown for kRestAfterSec) runs kRestFramesPerSec frames a second instead, and any input
// ends the wait at once, so a touch is answered as quickly as before.
#include <cstdint>

namespace platform {

class FramePacer {
  public:
    static constexpr double kRestAfterSec = 0.1;
    static constexpr double kRestFramesPerSec = 15.0;

    // periodSec: the frame interval, 1/60 s by default (the display's rate when it cannot be read).
    explicit FramePacer(double periodSec = 1.0 / 60.0);

    // The display's refresh interval, or 1/60 s when there is no window or it cannot tell.
    static double DisplayPeriodSec();

    // Call once after each frame; returns when the next one is due.
    void WaitForNextFrame();

  private:
    double period_;
    double due_ = -1.0;
    std::uint64_t lastShown_ = 0;
    double lastShownAt_ = -1.0;
};

}  // namespace platform
