/*
 * Adds a finished match's scores to one profile total, at most once after each Start. Start loads
 * the profile and takes the subscription from ListenForEnd; the end event then runs AddScore,
 * which asks the derived class for the scores.
 */
#include "match/profile_score_recorder.h"

#include "match/running_total.h"

namespace bubbles {

void ProfileScoreRecorder::Start() {
    endGame_ = ListenForEnd();
    if (!_playerProfile) {
        _playerProfile.emplace();
        _playerProfile->Initialization();
    }
    _isSendingScore = false;
}

platform::Subscription ProfileScoreRecorder::RecordOn(platform::Event& end) {
    return end.Subscribe(this, &ProfileScoreRecorder::AddScore);
}

void ProfileScoreRecorder::AddScore() {
    if (_isSendingScore || !_playerProfile) return;
    std::vector<int> scores;
    if (!MatchScores(scores)) return;
    PlayerProfile& profile = *_playerProfile;
    // The total is read afresh for each score, so scores of 20 and 30 take 100 to 120 and then
    // 150.
    for (const int score : scores) (profile.*total_.set)(AddToRunningTotal((profile.*total_.get)(), score));
    _isSendingScore = true;
}

}  // namespace bubbles
