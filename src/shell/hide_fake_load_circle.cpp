/*
 * Draws a random delay at Start and hides the circle after it, if it still exists; no real loading
 * is tracked.
 */
#include "shell/hide_fake_load_circle.h"

#include "platform/random.h"

namespace shell {

void HideFakeLoadCircle::Start() { StartRoutine(HideLater(platform::Random::Range(0.2f, 1.0f))); }

platform::Routine HideFakeLoadCircle::HideLater(float seconds) {
    co_await platform::Wait(seconds);
    if (Circle.alive()) Circle->SetActive(false);
}

}  // namespace shell
