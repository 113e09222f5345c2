/*
 * Pops the selected bubbles after a move and all registered ones when the match ends. A selection
 * waits for the end of the frame, is checked against the minimum size, scored and then popped. The
 * bubbles leave the shared lists through their own final destruction, not here.
 */
#include "board/bubble_destroyer.h"

#include "board/bubble_global_container.h"
#include "board/match_link.h"
#include "generation/bubble_game_setting.h"
#include "platform/singleton.h"
#include "platform/world.h"

namespace bubbles {

void BubbleDestroyer::Awake() {
    if (!platform::ClaimSingleton(Instance, this, platform::DuplicateRemoval::Component)) return;
}

void BubbleDestroyer::Start() {
    _container = BubbleGlobalContainer::Instance;
    if (auto* endGame = MatchLink::endGame.get())
        endGame_ = endGame->Subscribe(this, &BubbleDestroyer::DestroyAllBubbles);
}

void BubbleDestroyer::DestroySelectedBubbles() {
    if (!_container.alive() && BubbleGlobalContainer::Instance.alive())
        _container = BubbleGlobalContainer::Instance;
    if (!_container.alive() || _container->SelectedBubbles.empty()) return;
    StartRoutine(DestroySelectedBubblesNextFrame());
}

platform::Routine BubbleDestroyer::DestroySelectedBubblesNextFrame() {
    co_await platform::EndOfFrame();
    // The container can disappear during the wait, so it is checked again.
    if (!_container.alive()) co_return;
    auto& selected = _container->SelectedBubbles;
    const int need = BubbleGameSetting::Instance.alive() ? BubbleGameSetting::Instance->NeedSelectBubble : 2;
    if (static_cast<int>(selected.size()) < need) {
        // A selection that is too small is dropped without score or pop.
        selected.clear();
        co_return;
    }
    // Ten points per entry: a selection of 5 adds 50.
    if (IMatchScore* score = MatchLink::score.get())
        score->SetScore(score->Score() + 10 * static_cast<int>(selected.size()));
    // Loops over a copy, since final destruction removes bubbles from the shared list.
    const std::vector<BubbleRef> popping = selected;
    for (const BubbleRef& b : popping)
        if (b.alive()) b->DestroyBubble();
}

void BubbleDestroyer::DestroyAllBubbles() {
    if (_container.alive()) {
        const std::vector<BubbleRef> all = _container->AllBubbles;
        for (const BubbleRef& b : all)
            if (b.alive()) b->DestroyBubble();
    }
    // Releases the subscription, making this a one-time reaction.
    endGame_.Reset();
}

// The wait is 0.3 seconds. The handle is taken by value because the caller's reference may be gone
// when the routine resumes.
platform::Routine BubbleDestroyer::DestroyAfterOneSecond(BubbleRef bubble) {
    co_await platform::Wait(0.3f);
    if (bubble.alive()) bubble->DestroyBubble();
}

void BubbleDestroyer::BubbleChecker(const BubbleRef& bubble) { StartRoutine(DestroyAfterOneSecond(bubble)); }

}  // namespace bubbles
