/*
 * Plays the computer's side as one endless coroutine: wait for the turn, think, choose a group,
 * tap it, pause, tap it again. It does not hand the turn over itself: the pop event makes
 * PlayerTurnAI flip the flag polled here and advance _turns. Holding does not cancel the routine,
 * it only stalls it before a tap.
 */
#include "ai/agent_ai.h"

#include <algorithm>

#include "ai/player_turn_ai.h"
#include "board/matrix_static.h"
#include "generation/bubble_game_setting.h"
#include "platform/log.h"
#include "platform/random.h"
#include "tapgame/bubble_tap_game_controller.h"

namespace bubbles {

void AgentAI::Start() { StartRoutine(StartAfterDelay()); }

platform::Routine AgentAI::StartAfterDelay() {
    co_await platform::Wait(0.1f);
    Initialization();
}

void AgentAI::Initialization() {
    platform::Log("Init");
    StartRoutine(MakeTurn());
}

// _turns starts at -1 and the player's first pop makes it 0, so the computer's first move gets the
// base time. With 1.0, 0.5 and 20 turns the result is 1.0 + 0.5 * 0.1 * 20 = 2.0 s.
float AgentAI::CalculateTimeTurn() const {
    return _timeForTurn + _timeAddForTenTurns * 0.1f * static_cast<float>(_turns);
}

platform::Routine AgentAI::MakeTurn() {
    // Named awaiters: g++ 12 destroys a temporary awaiter holding a capturing lambda twice.
    while (true) {
        auto playersTurn = platform::While([] { return PlayerTurnAI::IsYourTurn; });
        co_await playersTurn;

        float think = CalculateTimeTurn();
        if (_timeOffSetForTurn > 0.0f)
            think += platform::Random::Range(-_timeOffSetForTurn, _timeOffSetForTurn);
        // The offset may exceed the schedule: 0.2 s with an offset of 0.5 can draw -0.3, which
        // becomes no wait.
        co_await platform::Wait(std::max(0.0f, think));
        auto held = platform::While([this] { return held_; });
        co_await held;

        const int need =
            BubbleGameSetting::Instance.alive() ? BubbleGameSetting::Instance->NeedSelectBubble : 2;
        BubbleRef target;
        if (platform::Random::Range(0, 10) == 9) {
            target = MatrixStatic::GetPossibleTurn(need);
            platform::Log("GetPossibleTurn");
        } else {
            target = MatrixStatic::GetBestPossibleTurn(need);
            platform::Log("GetBestPossibleTurn");
        }
        // With no group to tap the loop starts over, and if it is still the computer's turn it
        // thinks for a full period again before the next search.
        if (!target.alive() || !BubbleTapGameController::instance.alive()) continue;

        BubbleTapGameController::instance->TapBubble(target);
        co_await platform::Wait(platform::Random::Range(0.5f, 1.0f));
        auto heldBeforePop = platform::While([this] { return held_; });
        co_await heldBeforePop;
        // The target may have gone meanwhile (the match ended and the board was emptied).
        if (target.alive() && BubbleTapGameController::instance.alive())
            BubbleTapGameController::instance->TapBubble(target);
    }
}

}  // namespace bubbles
