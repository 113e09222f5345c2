/*
 * Turns clock readings into frame durations and adds them up as scaled and unscaled time.
 * NextFrameDelta chooses the duration and Advance applies it. The chosen time source survives
 * Reset; only its last reading is forgotten.
 */
#include "platform/time.h"

#include <chrono>

namespace platform {
namespace {
float fixedFrame = 0.0f;
std::function<double()> clockSource;
// Negative means no reading yet; the first measured frame then counts as 1/60 s.
double lastClockValue = -1.0;
constexpr float kMaxRealFrame = 0.1f;  // a stalled frame must not teleport the game

double SteadyNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

void Time::UseFixedFrameTime(float seconds) {
    fixedFrame = seconds;
    clockSource = nullptr;
}

void Time::UseRealClock() { UseClock(SteadyNow); }

void Time::UseClock(std::function<double()> secondsNow) {
    fixedFrame = 0.0f;
    clockSource = std::move(secondsNow);
    lastClockValue = -1.0;
}

void Time::Reset() {
    time_ = 0.0;
    unscaledTime_ = 0.0;
    deltaTime_ = 0.0f;
    unscaledDeltaTime_ = 0.0f;
    timeScale_ = 1.0f;
    frameCount_ = 0;
    lastClockValue = -1.0;
}

float Time::NextFrameDelta() {
    if (fixedFrame > 0.0f || !clockSource) return fixedFrame > 0.0f ? fixedFrame : 1.0f / 60.0f;
    const double now = clockSource();
    if (lastClockValue < 0.0) {
        lastClockValue = now;
        return 1.0f / 60.0f;
    }
    float dt = static_cast<float>(now - lastClockValue);
    lastClockValue = now;
    // Readings of 5.0 and then 7.5 give 0.1, not 2.5; a clock that runs backwards gives 0.
    if (dt < 0.0f) dt = 0.0f;
    return dt > kMaxRealFrame ? kMaxRealFrame : dt;
}

void Time::Advance(float unscaledDt) {
    unscaledDeltaTime_ = unscaledDt;
    unscaledTime_ += unscaledDt;
    // At scale 0 time_ stands still while unscaledTime_ and frameCount_ go on.
    deltaTime_ = unscaledDt * timeScale_;
    time_ += static_cast<double>(deltaTime_);
    ++frameCount_;
}

}  // namespace platform
