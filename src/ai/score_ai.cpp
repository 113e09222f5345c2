/*
 * Keeps both sides' points by listening to the controller's pops. The event does not say who
 * popped, so AddScore goes by PlayerTurnAI::IsYourTurn and must run before the turn handler flips
 * it. HideScore stops the readout at the end of the match and leaves both totals readable.
 */
#include "ai/score_ai.h"

#include "ai/player_turn_ai.h"
#include "board/bubble_global_container.h"
#include "match/bubble_global_game_state.h"
#include "platform/singleton.h"
#include "tapgame/bubble_tap_game_controller.h"

namespace bubbles {

void ScoreAI::Awake() {
    // Only the instance that wins the claim offers itself as the computer match's score.
    if (platform::ClaimSingleton(Instance, this, platform::DuplicateRemoval::Component))
        MultiplayerScoreLink::computer.Provide(*this, *this);
}

void ScoreAI::Start() { Init(); }

void ScoreAI::Init() {
    MyScore = 0;
    OtherScore = 0;
    // A match without a pop still shows its score in the top bar.
    readout_.Show(_scoreText, "0");
    if (BubbleGlobalGameState::Instance.alive())
        readout_.endGame = BubbleGlobalGameState::Instance->OnEndGame.Subscribe(this, &ScoreAI::HideScore);
    if (BubbleTapGameController::instance.alive())
        readout_.pops = BubbleTapGameController::instance->OnDestroy.Subscribe(this, &ScoreAI::AddScore);
}

void ScoreAI::AddScore() {
    const auto& container = BubbleGlobalContainer::Instance;
    // Counts the selection as it stands during the event: 5 bubbles give 50 points, and a missing
    // container gives 0.
    const int n = container.alive() ? static_cast<int>(container->SelectedBubbles.size()) : 0;
    if (PlayerTurnAI::IsYourTurn) {
        MyScore += 10 * n;
        readout_.Show(_scoreText, std::to_string(MyScore));
    } else {
        OtherScore += 10 * n;
    }
}

void ScoreAI::HideScore() { readout_.Stop(_scoreText); }

}  // namespace bubbles
