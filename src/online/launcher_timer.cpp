/*
 * Counts in a single endless routine, which StopTimer ends through the id kept by Start.
 */
#include "online/launcher_timer.h"

#include <cstdio>

#include "platform/ui/ui_text.h"

namespace bubbles {

void LauncherTimer::Start() {
    running_ = true;
    routine_ = StartRoutine(StartTimerSec());
}

platform::Routine LauncherTimer::StartTimerSec() {
    while (true) {
        // Printed before the increment, so the first text is 0:00.
        PrintCurrentTime(CurrentTime);
        CurrentTime += 1.0f;
        co_await platform::Wait(1.0f);
    }
}

std::string LauncherTimer::FormatTime(float time) {
    const int t = static_cast<int>(time);
    char buffer[32];
    // Minutes are not split into hours: 3725 seconds give 62:05.
    std::snprintf(buffer, sizeof buffer, "%d:%02d", t / 60, t % 60);
    return buffer;
}

void LauncherTimer::PrintCurrentTime(float time) {
    if (textTime.alive()) textTime->text = FormatTime(time);
}

void LauncherTimer::StopTimer() {
    if (!running_) return;
    running_ = false;
    StopRoutine(routine_);
}

}  // namespace bubbles
