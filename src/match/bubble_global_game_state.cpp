#include "match/bubble_global_game_state.h"

#include "platform/log.h"
#include "platform/world.h"

namespace bubbles {

void BubbleGlobalGameState::Awake() {
    if (Instance.alive()) {
        platform::Destroy(this);
        return;
    }
    Instance = this;
}

void BubbleGlobalGameState::SetEndGame() {
    ++_endCount;
    if (!OnEndGame.Empty()) OnEndGame.Invoke();
    platform::Log("End Game!");
}

}  // namespace bubbles
