/*
 * Covers a bubble's life from creation to removal. Destruction has two stages: DestroyBubble plays
 * the pop sequence when there is one, and DestroyBubbleFinal takes the bubble off the matrix and
 * the shared lists before its scene object goes.
 */
#include "board/bubble_behaviour.h"

#include "board/bubble_global_container.h"
#include "board/bubble_global_container_controller.h"
#include "board/bubble_visual_container.h"
#include "board/matrix_controller.h"
#include "board/matrix_static.h"
#include "platform/world.h"

namespace bubbles {

void BubbleBehaviour::Awake() {
    ++liveCount_;
    _matrixController = MatrixController::Instance;
    _containerController = BubbleGlobalContainerController::instance;
    IsDestroy = false;
    if (!visualContainer.alive())
        visualContainer = gameObject().GetComponentInChildren<BubbleVisualContainer>(true);
}

void BubbleBehaviour::OnDestroy() {
    --liveCount_;
    MatrixStatic::ForgetMoves(*this);
}

void BubbleBehaviour::RegisterSpawnBubble(const BubbleRef& registrThis) {
    if (!BubbleGlobalContainer::Instance.alive()) return;
    BubbleGlobalContainer::Instance->AllBubbles.push_back(registrThis);
}

void BubbleBehaviour::DestroyBubble() {
    if (IsDestroy) return;
    auto* container = gameObject().GetComponentInChildren<BubbleVisualContainer>(true);
    // Without a pop sequence the end event would never come and the bubble would stay on the board for
    // good; such a bubble goes straight to final destruction.
    if (!container || !container->SequenceBubble.alive()) {
        StartRoutine(DestroyBubbleFinal());
        return;
    }
    container->PlayAnimDestroy();
}

platform::Routine BubbleBehaviour::DestroyBubbleFinal() {
    // Raised before the wait, so DestroyBubble calls that arrive until the end of the frame return
    // at once.
    IsDestroy = true;
    co_await platform::EndOfFrame();
    const BubbleRef self(this);
    if (MatrixController::Instance.alive()) MatrixController::Instance->DestroyObject(self);
    // Add no wait below this line: when DestroyBubble started this routine, it is itself among
    // those being stopped.
    StopAllRoutines();
    // The controller may have been absent at Awake or gone since, so the current one is tried.
    // Without any, the container's lists are cleaned directly.
    if (!_containerController.alive()) _containerController = BubbleGlobalContainerController::instance;
    if (_containerController.alive())
        _containerController->RemoveBubbleAllLists(self);
    else if (BubbleGlobalContainer::Instance.alive())
        BubbleGlobalContainer::Instance->RemoveFromLists(self);
    platform::Destroy(&gameObject());
}

}  // namespace bubbles
