#pragma once
// Adds a finished single-player match's score (BubbleGlobalScore) to the profile's classic total, once
// per scene even when the match is ended more than once.
#include "match/profile_score_recorder.h"

namespace bubbles {

class AddScoreToProfileClassic : public ProfileScoreRecorder {
  public:
    AddScoreToProfileClassic()
        : ProfileScoreRecorder({&PlayerProfile::ScoreClassic, &PlayerProfile::SetScoreClassic}) {}

  protected:
    platform::Subscription ListenForEnd() override;
    bool MatchScores(std::vector<int>& scores) const override;
};

}  // namespace bubbles
