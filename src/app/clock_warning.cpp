/*
 * Watches a match clock each frame, restyles its time text in the last seconds and restores it
 * afterwards.
 */
#include "app/clock_warning.h"

#include <cmath>

#include "app/ui_factory.h"
#include "match/bubble_game_time.h"
#include "platform/time.h"
#include "platform/ui/ui_rect.h"

namespace app {

using namespace platform;

void ClockWarning::Update() {
    if (!clock.alive() || !clock->TimeOutPut.alive() || clock->IsUnlimitTime) return;
    UIText& text = *clock->TimeOutPut;
    const bool warn = clock->_timeGame < warnBelowSec && clock->_timeGame > 0.0f;
    if (!warn) {
        // The normal look is written only on the frame the warning ends; other calm frames leave
        // the text alone.
        if (warning_) {
            text.color = palette::kTextDark;
            text.gameObject().SetLocalScale({1.0f, 1.0f});
        }
        warning_ = false;
        return;
    }
    warning_ = true;
    text.color = Color::Rgb(226, 48, 60);
    // A beat at the start of every second, fading within it.
    const float phase = Time::time() - std::floor(Time::time());
    // The scale is 1.12 as a second begins and about 1.006 halfway through it.
    const float beat = 1.0f + 0.12f * std::exp(-phase * 6.0f);
    text.gameObject().SetLocalScale({beat, beat});
}

}  // namespace app
