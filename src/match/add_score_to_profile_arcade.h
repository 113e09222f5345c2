#pragma once
// Adds a finished arcade match's score to the profile's arcade total, once per scene. It listens to the
// arcade match's own end event, and records nothing in a scene without an arcade match.
#include "match/profile_score_recorder.h"

namespace bubbles {

class IArcadeResult;

class AddScoreToProfileArcade : public ProfileScoreRecorder {
  public:
    AddScoreToProfileArcade()
        : ProfileScoreRecorder({&PlayerProfile::ScoreArcade, &PlayerProfile::SetScoreArcade}) {}

    // The scene's arcade match, taken when the scene starts; none in other scenes.
    IArcadeResult* _gameController = nullptr;

  protected:
    platform::Subscription ListenForEnd() override;
    bool MatchScores(std::vector<int>& scores) const override;
};

}  // namespace bubbles
