/*
 * Flips one static flag on each pop and brings both sides in line with it: the player's input is
 * switched on or off here, while the computer's routine polls the flag by itself. ScoreAI listens
 * to the same event and must see the flag before it flips.
 */
#include "ai/player_turn_ai.h"

#include "ai/agent_ai.h"
#include "ai/tap_system_ai.h"
#include "platform/log.h"
#include "platform/world.h"
#include "tapgame/bubble_tap_game_controller.h"

namespace bubbles {

void PlayerTurnAI::Start() {
    Initialization();
    IsYourTurn = true;
    platform::Log(std::string("IsYoutTurn: ") + (IsYourTurn ? "True" : "False"));
}

void PlayerTurnAI::Initialization() {
    _tapSystem = platform::FindObjectOfType<TapSystemAI>();
    _agentAi = platform::FindObjectOfType<AgentAI>();
    // The flag may still be false from an earlier match, so it is reset before the input is
    // enabled from it.
    IsYourTurn = true;
    if (BubbleTapGameController::instance.alive())
        pops_ = BubbleTapGameController::instance->OnDestroy.Subscribe(this, &PlayerTurnAI::ChangeTurn);
    if (_tapSystem.alive()) _tapSystem->SetEnabled(IsYourTurn);
}

void PlayerTurnAI::ChangeTurn() {
    IsYourTurn = !IsYourTurn;
    if (_tapSystem.alive()) _tapSystem->SetEnabled(IsYourTurn);
    if (_agentAi.alive()) _agentAi->IncTurnAI();
}

}  // namespace bubbles
