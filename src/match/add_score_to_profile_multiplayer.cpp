/*
 * Ties the recorder to the match's end event and collects the player's score from whichever
 * opponent modes are present.
 */
#include "match/add_score_to_profile_multiplayer.h"

#include "match/bubble_global_game_state.h"
#include "match/multiplayer_score_link.h"

namespace bubbles {

platform::Subscription AddScoreToProfileMultiplayer::ListenForEnd() {
    if (!BubbleGlobalGameState::Instance.alive()) return {};
    return RecordOn(BubbleGlobalGameState::Instance->OnEndGame);
}

bool AddScoreToProfileMultiplayer::MatchScores(std::vector<int>& scores) const {
    // The two sources are independent: both can add an entry, and with neither the list gains
    // nothing.
    if (const auto* online = MultiplayerScoreLink::online.get()) scores.push_back(online->PlayerMatchScore());
    if (const auto* computer = MultiplayerScoreLink::computer.get())
        scores.push_back(computer->PlayerMatchScore());
    return true;
}

}  // namespace bubbles
