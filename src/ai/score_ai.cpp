#include "ai/score_ai.h"

#include "ai/player_turn_ai.h"
#include "board/bubble_global_container.h"
#include "match/bubble_global_game_state.h"
#include "platform/world.h"
#include "tapgame/bubble_tap_game_controller.h"

namespace bubbles {

void ScoreAI::Awake() {
    if (Instance.alive()) {
        platform::Destroy(this);
        return;
    }
    Instance = this;
    ComputerInstance = this;
}

void ScoreAI::Start() { Init(); }

void ScoreAI::OnDestroy() { Unsubscribe(); }

void ScoreAI::Init() {
    MyScore = 0;
    OtherScore = 0;
    if (BubbleGlobalGameState::Instance.alive())
        BubbleGlobalGameState::Instance->OnEndGame.Add(this, &ScoreAI::HideScore);
    if (BubbleTapGameController::instance.alive())
        BubbleTapGameController::instance->OnDestroy.Add(this, &ScoreAI::AddScore);
}

void ScoreAI::AddScore() {
    const auto& container = BubbleGlobalContainer::Instance;
    const int n = container.alive() ? static_cast<int>(container->SelectedBubbles.size()) : 0;
    if (PlayerTurnAI::IsYourTurn) {
        MyScore += 10 * n;
        Show(std::to_string(MyScore));
    } else {
        OtherScore += 10 * n;
    }
}

void ScoreAI::HideScore() {
    Show("");
    Unsubscribe();
}

void ScoreAI::Unsubscribe() {
    if (BubbleGlobalGameState::Instance.alive())
        BubbleGlobalGameState::Instance->OnEndGame.Remove(this, &ScoreAI::HideScore);
    if (BubbleTapGameController::instance.alive())
        BubbleTapGameController::instance->OnDestroy.Remove(this, &ScoreAI::AddScore);
}

void ScoreAI::Show(std::string text) {
    _shownText = std::move(text);
    if (_scoreText.alive()) _scoreText->text = _shownText;
}

}  // namespace bubbles
