#include "board/bubble_destroyer.h"

#include "board/bubble_global_container.h"
#include "board/match_link.h"
#include "generation/bubble_game_setting.h"
#include "platform/world.h"

namespace bubbles {

void BubbleDestroyer::Awake() {
    if (Instance.alive()) {
        platform::Destroy(this);
        return;
    }
    Instance = this;
}

void BubbleDestroyer::Start() {
    _container = BubbleGlobalContainer::Instance;
    if (auto* endGame = MatchLink::endGame.get()) endGame->Add(this, &BubbleDestroyer::DestroyAllBubbles);
}

void BubbleDestroyer::OnDestroy() {
    if (auto* endGame = MatchLink::endGame.get()) endGame->Remove(this, &BubbleDestroyer::DestroyAllBubbles);
}

void BubbleDestroyer::DestroySelectedBubbles() {
    if (!_container.alive() && BubbleGlobalContainer::Instance.alive())
        _container = BubbleGlobalContainer::Instance;
    if (!_container.alive() || _container->SelectedBubbles.empty()) return;
    StartRoutine(DestroySelectedBubblesNextFrame());
}

platform::Routine BubbleDestroyer::DestroySelectedBubblesNextFrame() {
    co_await platform::EndOfFrame();
    if (!_container.alive()) co_return;
    auto& selected = _container->SelectedBubbles;
    const int need = BubbleGameSetting::Instance.alive() ? BubbleGameSetting::Instance->NeedSelectBubble : 2;
    if (static_cast<int>(selected.size()) < need) {
        selected.clear();
        co_return;
    }
    if (IMatchScore* score = MatchLink::score.get())
        score->SetScore(score->Score() + 10 * static_cast<int>(selected.size()));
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
    if (auto* endGame = MatchLink::endGame.get()) endGame->Remove(this, &BubbleDestroyer::DestroyAllBubbles);
}

platform::Routine BubbleDestroyer::DestroyAfterOneSecond(BubbleRef bubble) {
    co_await platform::Wait(0.3f);
    if (bubble.alive()) bubble->DestroyBubble();
}

void BubbleDestroyer::BubbleChecker(const BubbleRef& bubble) { StartRoutine(DestroyAfterOneSecond(bubble)); }

}  // namespace bubbles
