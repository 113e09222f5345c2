#include "match/add_score_to_profile_multiplayer.h"

#include "match/bubble_global_game_state.h"
#include "match/multiplayer_score_link.h"
#include "match/running_total.h"

namespace bubbles {

void AddScoreToProfileMultiplayer::Start() {
    if (BubbleGlobalGameState::Instance.alive())
        endGame_ = BubbleGlobalGameState::Instance->OnEndGame.Subscribe(
            this, &AddScoreToProfileMultiplayer::AddScore);
    if (!_playerProfile) {
        _playerProfile.emplace();
        _playerProfile->Initialization();
    }
    _isSendingScore = false;
}

void AddScoreToProfileMultiplayer::AddScore() {
    if (_isSendingScore || !_playerProfile) return;
    if (const auto* online = MultiplayerScoreLink::online.get())
        _playerProfile->SetScoreMultiplayer(
            AddToRunningTotal(_playerProfile->ScoreMultiplayer(), online->PlayerMatchScore()));
    if (const auto* computer = MultiplayerScoreLink::computer.get())
        _playerProfile->SetScoreMultiplayer(
            AddToRunningTotal(_playerProfile->ScoreMultiplayer(), computer->PlayerMatchScore()));
    _isSendingScore = true;
}

}  // namespace bubbles
