#include "match/bubble_end_game_message.h"

#include <cstdio>

#include "match/bubble_global_game_state.h"
#include "match/bubble_global_score.h"
#include "platform/world.h"

namespace bubbles {

void BubbleEndGameMessage::Awake() {
    if (instance.alive()) {
        platform::Destroy(this);
        return;
    }
    instance = this;
}

void BubbleEndGameMessage::Start() {
    if (BubbleGlobalGameState::Instance.alive())
        BubbleGlobalGameState::Instance->OnEndGame.Add(this, &BubbleEndGameMessage::EndGame);
}

void BubbleEndGameMessage::OnDestroy() {
    if (BubbleGlobalGameState::Instance.alive())
        BubbleGlobalGameState::Instance->OnEndGame.Remove(this, &BubbleEndGameMessage::EndGame);
}

void BubbleEndGameMessage::EndGame() {
    const int score = BubbleGlobalScore::instance.alive() ? BubbleGlobalScore::instance->Score() : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%08d", score);
    shownScore_ = text;
    if (textScore.alive()) textScore->text = shownScore_;
    if (messageEndGame.alive()) messageEndGame->SetActive(true);
}

}  // namespace bubbles
