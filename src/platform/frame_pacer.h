#pragma once
// Keeps a windowed frame loop at the display's rate without spinning: between frames the thread sleeps
// until the next frame is due. Frames keep their one interval whether or not they were drawn, so the
// per-frame logic runs as it does when every frame waits for the display.
namespace platform {

class FramePacer {
  public:
    // periodSec: the frame interval, 1/60 s by default (the display's rate when it cannot be read).
    explicit FramePacer(double periodSec = 1.0 / 60.0);

    // The display's refresh interval, or 1/60 s when there is no window or it cannot tell.
    static double DisplayPeriodSec();

    // Call once after each frame; returns when the next one is due.
    void WaitForNextFrame();

  private:
    double period_;
    double due_ = -1.0;
};

}  // namespace platform
