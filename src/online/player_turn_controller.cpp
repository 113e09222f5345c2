/*
 * Keeps the turn flag opposite on the two devices. A popping tap reaches Turn, which sends
 * ChangeTurn to both, and the flag flips only when that call comes back through the ordered queue.
 * From sending until then turnPassing_ keeps the input off.
 */
#include "online/player_turn_controller.h"

#include "net/network_view.h"
#include "online/relayed_call_queue.h"
#include "online/tap_system_online.h"
#include "platform/log.h"
#include "platform/world.h"
#include "tapgame/bubble_tap_game_controller.h"

namespace bubbles {

namespace {
const char* Bool(bool v) { return v ? "True" : "False"; }
}  // namespace

void PlayerTurnController::Awake() {
    view_ = platform::Ref<platform::NetworkView>(gameObject().GetComponent<platform::NetworkView>());
    // The first turn is set before any call can arrive (calls are received from the first frame on,
    // before Start), so a turn change received that early is not undone.
    IsYourTurn = view_.alive() && view_->Service().IsMasterClient();
    if (!view_.alive()) return;
    view_->AddRpc("ChangeTurn", {},
                  [this](const std::vector<platform::RpcArg>&, const platform::RpcInfo& info) {
                      // The queue may run the call later, when this component is already gone, so
                      // it holds a checked Ref.
                      platform::Ref<PlayerTurnController> self(this);
                      const bool mine = info.Sender.IsLocal;
                      // The flip itself needs no settled board, but it still waits behind any tap
                      // queued before it.
                      RunInOrder(
                          [self, mine] {
                              if (!self.alive()) return;
                              if (mine) self->turnPassing_ = false;
                              self->ChangeTurn();
                          },
                          false);
                  });
}

void PlayerTurnController::Start() { Initialization(); }

void PlayerTurnController::OnDestroy() {
    if (BubbleTapGameController::instance.alive())
        BubbleTapGameController::instance->OnDestroy.Remove(this, &PlayerTurnController::Turn);
}

void PlayerTurnController::Initialization() {
    if (!tapSystem.alive())
        tapSystem = platform::Ref<TapSystemOnline>(platform::FindObjectOfType<TapSystemOnline>());
    if (BubbleTapGameController::instance.alive())
        BubbleTapGameController::instance->OnDestroy.Add(this, &PlayerTurnController::Turn);
    turnPassing_ = false;
    RefreshInput();
    platform::Log(std::string("isYourTurn: ") + Bool(IsYourTurn));
}

void PlayerTurnController::Turn() {
    if (!IsYourTurn) {
        platform::Log("Сейчас не ваш ход!");
        return;
    }
    // When sending fails, turnPassing_ stays false and the player keeps the input.
    if (!view_.alive() || !view_->RPC("ChangeTurn", platform::RpcTarget::All)) return;
    turnPassing_ = true;
    RefreshInput();
}

void PlayerTurnController::ChangeTurn() {
    // A toggle carries no value, so both devices must start opposite, as Awake sets them, and
    // apply each call exactly once.
    IsYourTurn = !IsYourTurn;
    RefreshInput();
    platform::Log(std::string("isYourTurn: ") + Bool(IsYourTurn));
    OnTurnChanged.Invoke();
}

void PlayerTurnController::RefreshInput() {
    if (tapSystem.alive()) tapSystem->SetEnabled(IsYourTurn && !turnPassing_ && !held_);
}

void PlayerTurnController::Hold(bool held) {
    // Kept apart from the turn, so a flip during the hold takes effect on release.
    held_ = held;
    RefreshInput();
}

}  // namespace bubbles
