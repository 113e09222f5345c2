/*
 * Runs the select-then-pop rule on the selection held in BubbleGlobalContainer. TapBubble either
 * replaces the selection through MatrixController or, for a bubble already in it, raises the score
 * and pop events, calls the destroyer and starts Reposition. That routine waits for the pop to
 * finish and then lets MatrixStatic remove the group and move the rest. _isWaiting blocks
 * TapBubble while the routine is pending.
 */
#include "tapgame/bubble_tap_game_controller.h"

#include <algorithm>

#include "board/bubble_destroyer.h"
#include "board/bubble_global_container.h"
#include "board/bubble_visual_container.h"
#include "board/matrix_controller.h"
#include "board/matrix_static.h"
#include "generation/bubble_game_setting.h"
#include "match/pop_link.h"
#include "platform/log.h"
#include "platform/singleton.h"
#include "platform/world.h"

namespace bubbles {
namespace {
// A bubble without a visual container or a sequence counts as not popping, so the wait in
// Reposition cannot hang on a missing animation.
bool IsPopping(const BubbleBehaviour& bubble) {
    const auto& visual = bubble.visualContainer;
    return visual.alive() && visual->SequenceBubble.alive() && visual->SequenceBubble->IsPlaying();
}
}  // namespace

void BubbleTapGameController::Awake() {
    // A duplicate leaves before the next line, so its own OnDestroy is not handed to PopLink in
    // place of the first controller's.
    if (!platform::ClaimSingleton(instance, this, platform::DuplicateRemoval::Object)) return;
    PopLink::pops.Provide(*this, OnDestroy);
}

void BubbleTapGameController::Start() {
    if (BubbleGameSetting::Instance.alive()) minCountInGroup = BubbleGameSetting::Instance->NeedSelectBubble;
}

void BubbleTapGameController::TapBubble(const BubbleRef& bubble) {
    if (_isWaiting || !BubbleGlobalContainer::Instance.alive()) return;
    // This is a reference to the live list, not a copy, so the search after CheckSelectedGroup
    // sees the new selection.
    const auto& selected = BubbleGlobalContainer::Instance->SelectedBubbles;
    if (bubble.alive() && std::find(selected.begin(), selected.end(), bubble) != selected.end()) {
        // Both events come before the destroyer because it may clear the selection, and listeners
        // need the group still listed.
        OnAddScore.Invoke();
        OnDestroy.Invoke();
        if (BubbleDestroyer::Instance.alive()) BubbleDestroyer::Instance->DestroySelectedBubbles();
        StartRoutine(Reposition());
        return;
    }
    DeselectAll();
    if (MatrixController::Instance.alive())
        MatrixController::Instance->CheckSelectedGroup(bubble, minCountInGroup);
    // A dead reference is no refusal. With a minimum of 2, a lone live bubble is not in the
    // selection after the check, so the refusal event follows.
    if (!bubble.alive() || std::find(selected.begin(), selected.end(), bubble) != selected.end()) return;
    LastRefusedTap = bubble;
    OnRefusedTap.Invoke();
    LastRefusedTap = {};
}

void BubbleTapGameController::TapSomeWere() { DeselectAll(); }

void BubbleTapGameController::DeselectAll() {
    if (!MatrixStatic::Settled() || !BubbleGlobalContainer::Instance.alive()) return;
    BubbleGlobalContainer::Instance->SelectedBubbles.clear();
    platform::Log("<color=blue>DeselectAll</color>");
}

platform::Routine BubbleTapGameController::Reposition() {
    _isWaiting = true;
    // The first bubble is remembered before the wait, since the selection may be emptied
    // meanwhile. With no selection it stays empty, and the wait ends at once.
    BubbleRef first;
    if (BubbleGlobalContainer::Instance.alive() && !BubbleGlobalContainer::Instance->SelectedBubbles.empty())
        first = BubbleGlobalContainer::Instance->SelectedBubbles.front();
    // Waiting only for IsDestroy would keep the controller deaf to taps for the rest of the match when
    // the first bubble vanishes some other way or its pop never starts (the destroyer turned the
    // selection down and cleared it).
    // A named awaiter: g++ 12 destroys a temporary awaiter holding a capturing lambda twice.
    auto popped = platform::Until([first] {
        if (!first.alive() || first->IsDestroy) return true;
        const auto& c = BubbleGlobalContainer::Instance;
        return !IsPopping(*first.get()) && (!c.alive() || c->SelectedBubbles.empty());
    });
    co_await popped;
    if (!BubbleGlobalContainer::Instance.alive()) {
        _isWaiting = false;
        co_return;
    }
    auto& selected = BubbleGlobalContainer::Instance->SelectedBubbles;
    // A cleared selection is gathered again from the first bubble. If that bubble was never
    // destroyed, the IsDestroy test below stops the removal, so a refused pop takes nothing off
    // the board.
    if (selected.empty() && first.alive() && MatrixController::Instance.alive())
        MatrixController::Instance->CheckSelectedGroup(first, minCountInGroup);
    if (!selected.empty() && first.alive() && first->IsDestroy) {
        if (TypeMoveGroup == ::bubbles::TypeMoveGroup::Left)
            MatrixStatic::BoomSelectedBubbleAndRepositionLeftGroup(selected, TypeRepositions);
        else
            MatrixStatic::BoomSelectedBubbleAndRepositionUpperGroup(selected, TypeRepositions, true);
    }
    _isWaiting = false;
}

}  // namespace bubbles
