#pragma once
// Frame time and the game speed factor. The clock is injectable: headless runs and tests use a fixed
// frame time and advance as fast as the CPU allows.
#include <cstdint>
#include <functional>

namespace platform {

class Time {
  public:
    static constexpr float kFixedDeltaTime = 0.02f;

    // Game time of the current frame (scaled), seconds since the world started.
    static float time() { return static_cast<float>(time_); }
    static double timeAsDouble() { return time_; }
    static float deltaTime() { return deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static float fixedDeltaTime() { return kFixedDeltaTime; }
    static std::uint64_t frameCount() { return frameCount_; }
    // Game speed factor; 0 pauses game time (routines waiting for seconds then wait).
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float s) { timeScale_ = s < 0.0f ? 0.0f : s; }

    // Source of real frame durations in seconds; the default reads the monotonic clock. A fixed
    // source makes every frame last exactly that long.
    static void UseFixedFrameTime(float seconds);
    static void UseRealClock();
    static void UseClock(std::function<double()> secondsNow);

  private:
    friend class World;
    static void Reset();
    static float NextFrameDelta();
    static void Advance(float unscaledDt);

    static inline double time_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline float deltaTime_ = 0.0f;
    static inline float unscaledDeltaTime_ = 0.0f;
    static inline float timeScale_ = 1.0f;
    static inline std::uint64_t frameCount_ = 0;
};

}  // namespace platform
