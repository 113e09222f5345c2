#include "app/frame_clock.h"

#include <algorithm>
#include <cmath>

namespace app {
namespace {

// A loop woken at the display's own rate sees its wake-ups jitter around the frame time: a frame up to
// this part of one early is taken now rather than none now and two next time.
constexpr double kEarlyPart = 0.25;
// A longer gap (a stalled or hidden window) is not played back as frames.
constexpr double kLongestGapSec = 0.25;

}  // namespace

int FrameClock::Due(double nowSec) {
    if (!started_) {
        started_ = true;
        last_ = nowSec;
        return 1;
    }
    owed_ += std::clamp(nowSec - last_, 0.0, kLongestGapSec);
    last_ = nowSec;
    int due = static_cast<int>(std::floor(owed_ / frameSec_ + kEarlyPart));
    if (due > maxCatchUp_) {
        owed_ = 0.0;
        return maxCatchUp_;
    }
    due = std::max(due, 0);
    owed_ -= due * frameSec_;
    return due;
}

}  // namespace app
