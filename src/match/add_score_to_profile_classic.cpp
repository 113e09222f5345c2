/*
 * Ties the recorder to the single-player match's end event and supplies the score held at that
 * moment; without a game state it subscribes to nothing.
 */
#include "match/add_score_to_profile_classic.h"

#include "match/bubble_global_game_state.h"
#include "match/bubble_global_score.h"

namespace bubbles {

platform::Subscription AddScoreToProfileClassic::ListenForEnd() {
    if (!BubbleGlobalGameState::Instance.alive()) return {};
    return RecordOn(BubbleGlobalGameState::Instance->OnEndGame);
}

bool AddScoreToProfileClassic::MatchScores(std::vector<int>& scores) const {
    // A missing score object counts as 0.
    scores.push_back(BubbleGlobalScore::instance.alive() ? BubbleGlobalScore::instance->Score() : 0);
    return true;
}

}  // namespace bubbles
