#include "ai/turn_informer_ai.h"

#include "ai/player_turn_ai.h"
#include "i18n/localized_text.h"

namespace bubbles {

void TurnInformerAI::Start() {
    _turn = PlayerTurnAI::IsYourTurn;
    StartRoutine(WatchTurn());
}

platform::Routine TurnInformerAI::WatchTurn() {
    while (true) {
        // A named awaiter: g++ 12 destroys a temporary awaiter holding a capturing lambda twice.
        auto changed = platform::Until([this] { return _turn != PlayerTurnAI::IsYourTurn; });
        co_await changed;
        _turn = PlayerTurnAI::IsYourTurn;
        shownName_ = _turn ? "Your turn" : "Opponent's turn";
        if (_infoTurn.alive()) shell::LocalizedText::Set(*_infoTurn, shownName_);
    }
}

}  // namespace bubbles
