/*
 * Runs received calls one after another, from Push, from Update and on release of a hold. All of
 * them go through Drain, which stops at the first call that needs a settled board while the board
 * is moving.
 */
#include "online/relayed_call_queue.h"

#include "platform/singleton.h"
#include "tapgame/tapgame_scene.h"

namespace bubbles {

void RelayedCallQueue::Awake() {
    platform::ClaimSingleton(Instance, this, platform::DuplicateRemoval::Component);
    if (!boardSettled) boardSettled = [] { return IsTapBoardSettled(); };
}

void RelayedCallQueue::Update() {
    if (!boardSettled || boardSettled()) OnSettledBoard.Invoke();
    Drain();
}

void RelayedCallQueue::Push(std::function<void()> call, bool needsSettledBoard) {
    calls_.push_back({std::move(call), needsSettledBoard});
    Drain();
}

void RelayedCallQueue::Hold(bool held) {
    held_ = held;
    if (!held_) Drain();
}

void RelayedCallQueue::Drain() {
    // A call may push another one (or clear the queue); the outer loop picks it up in order.
    if (draining_ || held_) return;
    draining_ = true;
    while (!calls_.empty()) {
        if (calls_.front().needsSettledBoard) {
            // Tested again for each call, because the one before may have set the board moving.
            if (boardSettled && !boardSettled()) break;
            OnSettledBoard.Invoke();
        }
        // Taken out before it runs, so a call that clears the queue does not destroy itself.
        Call call = std::move(calls_.front());
        calls_.pop_front();
        call.run();
    }
    draining_ = false;
}

void RunInOrder(std::function<void()> call, bool needsSettledBoard) {
    if (RelayedCallQueue::Instance.alive()) {
        RelayedCallQueue::Instance->Push(std::move(call), needsSettledBoard);
        return;
    }
    call();
}

}  // namespace bubbles
