/*
 * Polls the container's selection in a routine and shows it frame by frame in Update. The routine
 * keeps two lists, the current group and the one before it; Update fades the first towards
 * EndColor and the second towards StartColor, and makes the current group's highlights pulse in
 * size.
 */
#include "board/bubble_visulise_tap.h"

#include <cmath>

#include "board/bubble_global_container.h"
#include "board/bubble_visual_container.h"
#include "platform/time.h"

namespace bubbles {
namespace {
// Closes the share t of the gap in each channel, alpha included: from 0 towards 1 with t 0.1 the
// values run 0.1, 0.19, 0.271.
platform::Color Towards(platform::Color c, platform::Color target, float t) {
    return {c.r + (target.r - c.r) * t, c.g + (target.g - c.g) * t, c.b + (target.b - c.b) * t,
            c.a + (target.a - c.a) * t};
}
}  // namespace

void BubbleVisuliseTap::Start() { StartRoutine(CheckSelectedBubbles()); }

platform::Routine BubbleVisuliseTap::CheckSelectedBubbles() {
    while (true) {
        co_await platform::Wait(CheckBubblesSec);
        // Without a container the lists stay as they are until a later round.
        if (!BubbleGlobalContainer::Instance.alive()) continue;
        const std::vector<BubbleRef>& selected = BubbleGlobalContainer::Instance->SelectedBubbles;
        // Only the first bubbles are compared: a new selection starting with the same bubble is not taken.
        if (!_bubbleSelected.empty() && !selected.empty()) {
            if (selected.front().alive() && !(selected.front() == _bubbleSelected.front()))
                UpdateValueList(selected);
        } else if (!_bubbleSelected.empty() || !selected.empty()) {
            // Exactly one of the two lists is empty here, so a selection has just begun or just
            // been cleared.
            UpdateValueList(selected);
        }
    }
}

void BubbleVisuliseTap::UpdateValueList(const std::vector<BubbleRef>& newValue) {
    // Must come before the next assignment, or the outgoing group would be lost and never fade.
    _lastBubbleSelected = _bubbleSelected;
    _bubbleSelected = newValue;
}

void BubbleVisuliseTap::Update() {
    FadeTowards(_bubbleSelected, EndColor);
    FadeTowards(_lastBubbleSelected, StartColor);
    // The lit ring breathes, so a selection reads at a glance on a busy board.
    constexpr float kPulseHz = 2.0f, kPulseDepth = 0.1f;
    // The sine is mapped from -1..1 to 0..1, so the scale swings between 1.0 and 1.1.
    const float pulse =
        1.0f + kPulseDepth * (0.5f + 0.5f * std::sin(platform::Time::time() * kPulseHz * 6.2831853f));
    for (const BubbleRef& b : _bubbleSelected) {
        if (!b.alive() || !b->visualContainer.alive() || !b->visualContainer->SpriteForSelect.alive())
            continue;
        b->visualContainer->SpriteForSelect->gameObject().SetLocalScale({pulse, pulse});
    }
}

void BubbleVisuliseTap::FadeTowards(std::vector<BubbleRef>& list, platform::Color target) const {
    for (const BubbleRef& b : list) {
        if (!b.alive()) {
            list.clear();
            // Clearing invalidates the loop's iterators, so the walk must end here.
            return;
        }
        if (!b->visualContainer.alive() || !b->visualContainer->SpriteForSelect.alive()) continue;
        platform::SpriteRenderer& sprite = *b->visualContainer->SpriteForSelect.get();
        sprite.color = Towards(sprite.color, target, TimeLerp);
    }
}

}  // namespace bubbles
