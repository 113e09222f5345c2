#include "match/add_score_to_profile_arcade.h"

#include "match/arcade_result_link.h"

namespace bubbles {

platform::Subscription AddScoreToProfileArcade::ListenForEnd() {
    _gameController = ArcadeResultLink::result.get();
    if (!_gameController) return {};
    return RecordOn(_gameController->ArcadeEndGame());
}

bool AddScoreToProfileArcade::MatchScores(std::vector<int>& scores) const {
    // The match may be gone by the time a late end arrives.
    const IArcadeResult* match = ArcadeResultLink::result.get();
    if (!match) return false;
    scores.push_back(match->ArcadeScore());
    return true;
}

}  // namespace bubbles
