/*
 * Answers the controller's OnRefusedTap by looking up LastRefusedTap, playing the knock and
 * starting the Shake routine on that bubble's visual. One shake runs at a time, and routine_,
 * shaking_ and rest_ describe it, so a new tap can cut it short.
 */
#include "app/refused_tap_feedback.h"

#include <cmath>
#include <numbers>

#include "board/bubble_visual_container.h"
#include "platform/time.h"
#include "sound/sounds_play.h"
#include "tapgame/bubble_tap_game_controller.h"
#include "tapgame/tapgame_scene.h"

namespace app {

using bubbles::BubbleTapGameController;

void RefusedTapFeedback::Start() {
    // Subscribes only if the controller already exists; there is no later try.
    if (BubbleTapGameController::instance.alive())
        BubbleTapGameController::instance->OnRefusedTap.Add(this, &RefusedTapFeedback::OnRefusedTap);
}

void RefusedTapFeedback::OnDestroy() {
    if (BubbleTapGameController::instance.alive())
        BubbleTapGameController::instance->OnRefusedTap.Remove(this, &RefusedTapFeedback::OnRefusedTap);
}

void RefusedTapFeedback::OnRefusedTap() {
    if (!BubbleTapGameController::instance.alive()) return;
    const bubbles::BubbleRef& bubble = BubbleTapGameController::instance->LastRefusedTap;
    if (!bubble.alive() || !bubble->visualContainer.alive()) return;
    if (sounds.alive()) sounds->PlaySound("tapRefused");
    // A second tap while one shakes puts the first back before it starts again.
    StopRoutine(routine_);
    if (shaking_.alive()) shaking_->SetLocalPosition(rest_);
    platform::GameObject& visual = bubble->visualContainer->gameObject();
    shaking_ = &visual;
    // Must be read after the restore above: a bubble tapped again mid-shake would otherwise take
    // its shifted place as its rest.
    rest_ = visual.localPosition();
    // The distance between neighbouring cells sets the swing: with a cell of 0.5 and an amplitude
    // of 0.08 it stays within 0.04.
    const float cell = bubbles::CellWorldPosition(1, 0).x - bubbles::CellWorldPosition(0, 0).x;
    routine_ = StartRoutine(Shake(shaking_, rest_, cell > 0.0f ? cell : 0.5f));
}

platform::Routine RefusedTapFeedback::Shake(platform::Ref<platform::GameObject> visual, platform::Vec2 rest,
                                            float width) {
    float t = 0.0f;
    while (t < shakeSec) {
        if (!visual.alive()) co_return;
        // Fades linearly, to half at 0.14 of 0.28 seconds; the sine starts at 0, so the bubble
        // doesn't jump at first.
        const float fade = 1.0f - t / shakeSec;
        const float dx =
            width * shakeAmplitude * fade * std::sin(2.0f * std::numbers::pi_v<float> * shakeHz * t);
        visual->SetLocalPosition({rest.x + dx, rest.y});
        co_await platform::NextFrame();
        t += platform::Time::deltaTime();
    }
    // The last frame drawn may still be off centre, so the exact rest is put back.
    if (visual.alive()) visual->SetLocalPosition(rest);
}

}  // namespace app
