/*
 * Publishes the match's end event through MatchLink and raises it on request, counting each end.
 */
#include "match/bubble_global_game_state.h"

#include "board/match_link.h"
#include "platform/log.h"
#include "platform/singleton.h"
#include "platform/world.h"

namespace bubbles {

void BubbleGlobalGameState::Awake() {
    if (!platform::ClaimSingleton(Instance, this, platform::DuplicateRemoval::Component)) return;
    // Reached only by the instance that won the claim, so a duplicate does not offer its own
    // event.
    MatchLink::endGame.Provide(*this, OnEndGame);
}

void BubbleGlobalGameState::SetEndGame() {
    // Counted before the event, so subscribers reading EndCount see this end included.
    ++endCount_;
    if (!OnEndGame.Empty()) OnEndGame.Invoke();
    platform::Log("End Game!");
}

}  // namespace bubbles
