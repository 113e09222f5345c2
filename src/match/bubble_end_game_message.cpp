/*
 * Waits for the match's end event, then writes the final score and opens the end window. The text
 * is kept in shownScore_ as well, so it can be read without a text object. CreateEndGameMessage
 * builds the objects but leaves textScore for its caller to set.
 */
#include "match/bubble_end_game_message.h"

#include <cstdio>

#include "match/bubble_global_game_state.h"
#include "match/bubble_global_score.h"
#include "platform/singleton.h"
#include "platform/world.h"

namespace bubbles {

void BubbleEndGameMessage::Awake() {
    if (!platform::ClaimSingleton(instance, this, platform::DuplicateRemoval::Component)) return;
}

void BubbleEndGameMessage::Start() {
    if (BubbleGlobalGameState::Instance.alive())
        endGame_ = BubbleGlobalGameState::Instance->OnEndGame.Subscribe(this, &BubbleEndGameMessage::EndGame);
}

void BubbleEndGameMessage::EndGame() {
    const int score = BubbleGlobalScore::instance.alive() ? BubbleGlobalScore::instance->Score() : 0;
    char text[32];
    // Pads with zeros to eight characters, so 1250 becomes 00001250; longer scores are shown in
    // full.
    std::snprintf(text, sizeof text, "%08d", score);
    shownScore_ = text;
    // The text is set before the window opens, so the window does not appear with an old score.
    if (textScore.alive()) textScore->text = shownScore_;
    if (messageEndGame.alive()) messageEndGame->SetActive(true);
}

BubbleEndGameMessage& CreateEndGameMessage() {
    platform::World& world = platform::World::Get();
    platform::GameObject& endObject = world.CreateObject("EndGameMessage");
    platform::GameObject& window = world.CreateObject("EndWindow", &endObject);
    window.SetActive(false);
    auto& message = endObject.AddComponent<BubbleEndGameMessage>();
    message.messageEndGame = &window;
    return message;
}

}  // namespace bubbles
