#include "match/add_score_to_profile_classic.h"

#include "match/bubble_global_game_state.h"
#include "match/bubble_global_score.h"
#include "match/running_total.h"

namespace bubbles {

void AddScoreToProfileClassic::Start() {
    if (BubbleGlobalGameState::Instance.alive())
        endGame_ =
            BubbleGlobalGameState::Instance->OnEndGame.Subscribe(this, &AddScoreToProfileClassic::AddScore);
    if (!_playerProfile) {
        _playerProfile.emplace();
        _playerProfile->Initialization();
    }
    _isSendingScore = false;
}

void AddScoreToProfileClassic::AddScore() {
    if (_isSendingScore || !_playerProfile) return;
    const int score = BubbleGlobalScore::instance.alive() ? BubbleGlobalScore::instance->Score() : 0;
    _playerProfile->SetScoreClassic(AddToRunningTotal(_playerProfile->ScoreClassic(), score));
    _isSendingScore = true;
}

}  // namespace bubbles
