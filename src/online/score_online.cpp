/*
 * Keeps both players' points on this device by counting the selected bubbles each time the tap
 * game raises OnAddScore. Awake claims the singleton and offers the object as the online score
 * provider, Start zeroes the score and subscribes, and OnDestroy unsubscribes. Whose turn it is
 * decides which total grows, and only this player's own is shown.
 */
#include "online/score_online.h"

#include "board/bubble_global_container.h"
#include "online/player_turn_controller.h"
#include "platform/log.h"
#include "platform/singleton.h"
#include "platform/ui/ui_text.h"
#include "tapgame/bubble_tap_game_controller.h"

namespace bubbles {

void ScoreOnline::Awake() {
    if (platform::ClaimSingleton(instance, this, platform::DuplicateRemoval::Object))
        MultiplayerScoreLink::online.Provide(*this, *this);
}

void ScoreOnline::Start() { Init(); }

void ScoreOnline::OnDestroy() {
    if (BubbleTapGameController::instance.alive())
        BubbleTapGameController::instance->OnAddScore.Remove(this, &ScoreOnline::AddScore);
}

void ScoreOnline::SetScore(std::int32_t value) {
    _score = value;
    if (outText.alive()) outText->text = std::to_string(_score);
}

void ScoreOnline::Init() {
    _score = 0;
    if (BubbleTapGameController::instance.alive())
        BubbleTapGameController::instance->OnAddScore.Add(this, &ScoreOnline::AddScore);
}

void ScoreOnline::AddScore() {
    platform::Log("AddScore");
    if (!BubbleGlobalContainer::Instance.alive()) return;
    // The count is the selection as it stands when the event arrives: 3 selected bubbles add 30.
    const auto n = static_cast<std::int32_t>(BubbleGlobalContainer::Instance->SelectedBubbles.size());
    if (!PlayerTurnController::IsYourTurn) {
        opponentScore_ += 10 * n;
        return;
    }
    SetScore(Score() + 10 * n);
}

}  // namespace bubbles
