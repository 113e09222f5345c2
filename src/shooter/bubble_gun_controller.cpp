#include "shooter/bubble_gun_controller.h"

#include <vector>

#include "board/board_snap.h"
#include "board/bubble_destroyer.h"
#include "board/bubble_global_container.h"
#include "board/bubble_global_container_controller.h"
#include "board/matrix_controller.h"
#include "generation/bubble_game_setting.h"
#include "platform/singleton.h"
#include "platform/world.h"

namespace bubbles {

void BubbleGunController::Awake() {
    platform::ClaimSingleton(instance, this, platform::DuplicateRemoval::Object);
}

void BubbleGunController::Start() {
    if (BubbleGameSetting::Instance.alive()) minCountInGroup = BubbleGameSetting::Instance->NeedSelectBubble;
    _matrixController = MatrixController::Instance;
}

void BubbleGunController::OnBubbleCollide(const BubbleRef& bubbleThis, const BubbleRef& bubbleCollide) {
    StartRoutine(CollideLogic(bubbleThis, bubbleCollide));
}

void BubbleGunController::ReportLanding(GunLanding landing) {
    landing.serial = ++landings_;
    if (landingObserver) landingObserver(landing);
    lastLanding_ = std::move(landing);
}

platform::Routine BubbleGunController::CollideLogic(BubbleRef bubbleThis, BubbleRef bubbleCollide) {
    const std::uint64_t contactFrame = platform::World::Get().frame();
    auto frame = platform::NextFrame();
    co_await frame;
    if (!bubbleThis.alive()) co_return;
    // One throw meets the board once. The probe's query finds the thrown bubble itself and every bubble
    // it overlaps, so one contact brings several of these runs; only the first snaps, checks and pops.
    // The others would pop and score the same group again.
    if (!bubbleThis->IsMoving()) co_return;
    if (!_matrixController.alive()) _matrixController = MatrixController::Instance;
    auto* board = _matrixController.get();
    auto* container = BubbleGlobalContainer::Instance.get();
    if (!board || !container) co_return;
    platform::Ref<BubbleDestroyer> destroyer = BubbleDestroyer::Instance;
    ++pending_;
    bubbleThis->SetIsMoving(false);

    BubbleBehaviour* touched = bubbleCollide.alive() ? bubbleCollide.get() : bubbleThis.get();
    const SnapReport snap = touched->CalculateNewPosition(bubbleThis);

    // A selection left over from an earlier pop (its bubbles still playing their pop) must not be popped
    // and scored again by this throw's destroyer call when this throw's group is too small.
    container->SelectedBubbles.clear();
    board->CheckSelectedGroup(bubbleThis, minCountInGroup);
    board->StartRoutine(board->CheckSelectedGroupInNextFrameEnumerator(bubbleThis, minCountInGroup));
    int dropped = 0;
    if (BubbleGlobalContainerController::instance.alive()) {
        // The search runs at the end of this frame, after the selection check's twin.
        auto end = platform::EndOfFrame();
        co_await end;
        if (auto* lists = BubbleGlobalContainerController::instance.get();
            lists && BubbleGlobalContainer::Instance.alive())
            dropped = lists->CheckBubbleFreeGroup(&BubbleGlobalContainer::Instance->SelectedBubbles);
    }
    auto wait = platform::Wait(0.1f);
    co_await wait;

    const int need = BubbleGameSetting::Instance.alive() ? BubbleGameSetting::Instance->NeedSelectBubble : 2;
    int popped = 0;
    if (BubbleGlobalContainer::Instance.alive()) {
        const int selected = static_cast<int>(BubbleGlobalContainer::Instance->SelectedBubbles.size());
        if (selected >= need) popped = selected;
    }
    if (destroyer.alive()) destroyer->DestroySelectedBubbles();

    GunLanding landing;
    landing.cell = snap.cell;
    landing.kind = bubbleThis.alive() ? bubbleThis->BubbleGroup : -1;
    landing.rest = snap.rest;
    landing.mapped = snap.mapped;
    landing.before = snap.before;
    landing.popped = popped;
    landing.dropped = dropped;
    landing.outside = snap.outside;
    landing.frame = contactFrame;
    const std::vector<BubbleRef> popping = BubbleGlobalContainer::Instance.alive()
                                               ? BubbleGlobalContainer::Instance->SelectedBubbles
                                               : std::vector<BubbleRef>{};
    ReportLanding(std::move(landing));
    // A bubble that attached meanwhile to one of those going now (a quick next throw) would be left
    // hanging once they are gone; the board is searched again when they are.
    auto gone = platform::Until([popping] {
        for (const BubbleRef& b : popping)
            if (b.alive()) return false;
        return !BubbleGlobalContainerController::instance.alive() ||
               BubbleGlobalContainerController::instance->DropsPending() == 0;
    });
    co_await gone;
    if (auto* again = BubbleGlobalContainerController::instance.get();
        again && BubbleGlobalContainer::Instance.alive())
        again->CheckBubbleFreeGroup(&BubbleGlobalContainer::Instance->SelectedBubbles);
    --pending_;
}

}  // namespace bubbles
