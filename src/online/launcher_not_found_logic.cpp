/*
 * Compares the clock of the LauncherTimer on the same object with a limit drawn once in Start, and
 * ends the search when it is passed.
 */
#include "online/launcher_not_found_logic.h"

#include "online/launcher_timer.h"
#include "platform/random.h"

namespace bubbles {

void LauncherNotFoundLogic::Start() {
    timer = platform::Ref<LauncherTimer>(gameObject().GetComponent<LauncherTimer>());
    randomWait = static_cast<float>(platform::Random::Range(_min, _max));
    StartRoutine(WaitTimer());
}

platform::Routine LauncherNotFoundLogic::WaitTimer() {
    // CurrentTime runs one ahead of the text, so a limit of 30 is passed at 31, while 0:30 is
    // shown.
    auto due = platform::Until([this] { return timer.alive() && randomWait < timer->CurrentTime; });
    co_await due;
    StopTimerAndShowMessage();
}

void LauncherNotFoundLogic::StopTimerAndShowMessage() {
    (service ? *service : platform::RoomService::Shared()).Disconnect();
    if (timer.alive()) timer->StopTimer();
    if (messageNotFound.alive()) messageNotFound->SetActive(true);
    if (textForHide.alive()) textForHide->SetActive(false);
}

}  // namespace bubbles
