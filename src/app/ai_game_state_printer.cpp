/*
 * Prints a scripted match as state lines by pairing the controller's two pop events. The first
 * handler stores the side, the board text and the selection size while they still describe the
 * tap; the second adds the updated scores and emits one turn line from both halves. The result
 * line is separate: it comes out only when a caller asks for it, and reads the scores and the end
 * message as they are at that moment.
 */
#include "app/ai_game_state_printer.h"

#include <nlohmann/json.hpp>

#include "ai/end_game_message_ai.h"
#include "ai/player_turn_ai.h"
#include "ai/score_ai.h"
#include "board/bubble_global_container.h"
#include "platform/state_output.h"
#include "tapgame/bubble_tap_game_controller.h"
#include "tapgame/tapgame_scene.h"

namespace app {

using bubbles::BubbleTapGameController;

void AiGameStatePrinter::Start() {
    auto& controller = BubbleTapGameController::instance;
    // With no controller nothing is subscribed and no turn lines come out; Start does not try
    // again.
    if (!controller.alive()) return;
    // The first of the two pop events comes before anything reacts to the pop: the board and the side
    // are still those of the tap.
    beforePop_ = controller->OnAddScore.Subscribe(this, &AiGameStatePrinter::BeforePop);
    afterPop_ = controller->OnDestroy.Subscribe(this, &AiGameStatePrinter::AfterPop);
}

void AiGameStatePrinter::BeforePop() {
    playerPopped_ = bubbles::PlayerTurnAI::IsYourTurn;
    before_ = bubbles::TapBoardText();
    const auto& container = bubbles::BubbleGlobalContainer::Instance;
    popped_ = container.alive() ? static_cast<int>(container->SelectedBubbles.size()) : 0;
}

void AiGameStatePrinter::AfterPop() {
    const auto& score = bubbles::ScoreAI::Instance;
    // A pop after which the match counts as ended gets no turn line.
    if (!score.alive() || bubbles::TapMatchEnded()) return;
    platform::StateOutput::EmitOrdered(nlohmann::ordered_json{{"event", "turn"},
                                                              {"side", playerPopped_ ? "player" : "computer"},
                                                              {"popped", popped_},
                                                              {"before", before_},
                                                              {"my", score->MyScore},
                                                              {"other", score->OtherScore}});
}

void AiGameStatePrinter::EmitResult() const {
    const auto& score = bubbles::ScoreAI::Instance;
    const auto& message = bubbles::EndGameMessageAI::Instance;
    // Absent scores or message become zeros and empty strings, so the line keeps the same five
    // keys.
    platform::StateOutput::EmitOrdered(
        nlohmann::ordered_json{{"event", "result"},
                               {"my", score.alive() ? score->MyScore : 0},
                               {"other", score.alive() ? score->OtherScore : 0},
                               {"outcome", message.alive() ? message->Outcome() : ""},
                               {"opponent", message.alive() ? message->OpponentName() : ""}});
}

}  // namespace app
