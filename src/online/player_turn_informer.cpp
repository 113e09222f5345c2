/*
 * Shows the turn as a localized label, comparing the shared turn flag with the last one shown on
 * every frame.
 */
#include "online/player_turn_informer.h"

#include "i18n/localized_text.h"
#include "online/player_turn_controller.h"
#include "platform/ui/ui_text.h"

namespace bubbles {

void PlayerTurnInformer::Start() { ChangeTurn(); }

void PlayerTurnInformer::Update() {
    if (_isChanged != PlayerTurnController::IsYourTurn) ChangeTurn();
}

void PlayerTurnInformer::ChangeTurn() {
    // Stored even while "Opponent away" is shown or no label exists; otherwise Update would
    // refresh on each frame after a flip.
    _isChanged = PlayerTurnController::IsYourTurn;
    if (_turnInfo.alive())
        shell::LocalizedText::Set(*_turnInfo, away_        ? "Opponent away"
                                              : _isChanged ? "Your turn"
                                                           : "Opponent's turn");
}

void PlayerTurnInformer::SetOpponentAway(bool away) {
    away_ = away;
    ChangeTurn();
}

}  // namespace bubbles
