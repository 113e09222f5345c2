// The real clock turned into whole 1/60 s frames: however the loop is woken, the game keeps real time.
#include "app/frame_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Wakes the clock at each of `times` and adds up the frames it gives.
int FramesOver(app::FrameClock& clock, const std::vector<double>& times, std::vector<int>* each = nullptr) {
    int total = 0;
    for (const double t : times) {
        const int due = clock.Due(t);
        if (each) each->push_back(due);
        total += due;
    }
    return total;
}

std::vector<double> Wakes(double period, double seconds, double jitter = 0.0) {
    std::vector<double> times;
    for (int i = 0; i * period <= seconds; ++i) times.push_back(i * period + (i % 2 ? jitter : -jitter));
    return times;
}

TEST(FrameClock, GameTimeFollowsTheRealClockWhateverWakesTheLoop) {
    const struct {
        const char* name;
        double period;
        double jitter;
    } cases[] = {
        {"a 60 Hz display", 1.0 / 60.0, 0.0},
        {"a 60 Hz display with wakes 3 ms off", 1.0 / 60.0, 0.003},
        {"a 120 Hz display", 1.0 / 120.0, 0.0},
        {"a 144 Hz display", 1.0 / 144.0, 0.0},
        {"a 50 Hz display", 1.0 / 50.0, 0.0},
        {"a 30 Hz display", 1.0 / 30.0, 0.0},
        {"a resting window's 15 frames a second", 1.0 / 15.0, 0.0},
        {"a resting page's 100 ms timer", 0.1, 0.0},
    };
    for (const auto& c : cases) {
        app::FrameClock clock(kFrame, 9);
        const double seconds = 10.0;
        const int frames = FramesOver(clock, Wakes(c.period, seconds, c.jitter));
        EXPECT_NEAR(frames, seconds / kFrame, 2.0) << c.name;
    }
}

TEST(FrameClock, AJitteringDisplayOfTheFramesOwnRateGetsOneFrameAWake) {
    app::FrameClock clock(kFrame, 6);
    std::vector<int> each;
    FramesOver(clock, Wakes(kFrame, 5.0, 0.003), &each);
    for (std::size_t i = 0; i < each.size(); ++i) ASSERT_EQ(each[i], 1) << "wake " << i;
}

TEST(FrameClock, ALongStallPlaysAtMostTheCatchUpAndLetsTheRestGo) {
    app::FrameClock clock(kFrame, 6);
    EXPECT_EQ(clock.Due(0.0), 1);
    EXPECT_EQ(clock.Due(2.0), 6);  // two seconds away (a dragged window): six frames, not 120
    EXPECT_EQ(clock.Due(2.0 + kFrame), 1);
    EXPECT_EQ(clock.Due(2.0 + kFrame), 0);  // woken twice at once
    EXPECT_EQ(clock.Due(1.0), 0);           // a clock that went back gives nothing
}

}  // namespace
