#include "match/add_score_to_profile_arcade.h"

#include "match/arcade_result_link.h"
#include "match/running_total.h"

namespace bubbles {

void AddScoreToProfileArcade::Start() {
    _gameController = ArcadeResultLink::result.get();
    if (_gameController)
        endGame_ = _gameController->ArcadeEndGame().Subscribe(this, &AddScoreToProfileArcade::AddScore);
    if (!_playerProfile) {
        _playerProfile.emplace();
        _playerProfile->Initialization();
    }
    _isSendingScore = false;
}

void AddScoreToProfileArcade::AddScore() {
    if (_isSendingScore || !_playerProfile) return;
    // The match may be gone by the time a late end arrives.
    IArcadeResult* match = ArcadeResultLink::result.get();
    if (!match) return;
    _playerProfile->SetScoreArcade(AddToRunningTotal(_playerProfile->ScoreArcade(), match->ArcadeScore()));
    _isSendingScore = true;
}

}  // namespace bubbles
