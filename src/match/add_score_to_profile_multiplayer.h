#pragma once
// Adds the player's own score of a finished match against an opponent (online, the computer) to the
// profile's multiplayer total, once per scene even when the match is ended more than once.
#include "match/profile_score_recorder.h"

namespace bubbles {

class AddScoreToProfileMultiplayer : public ProfileScoreRecorder {
  public:
    AddScoreToProfileMultiplayer()
        : ProfileScoreRecorder({&PlayerProfile::ScoreMultiplayer, &PlayerProfile::SetScoreMultiplayer}) {}

  protected:
    platform::Subscription ListenForEnd() override;
    bool MatchScores(std::vector<int>& scores) const override;
};

}  // namespace bubbles
