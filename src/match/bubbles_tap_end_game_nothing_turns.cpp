/*
 * Watches for a board with no turn left and then ends the match. Start launches a routine that
 * waits for the first bubbles; after that CheckCountTurns starts itself again, with a one-second
 * wait each time, until a settled board has no turn and EndGame runs.
 */
#include "match/bubbles_tap_end_game_nothing_turns.h"

#include "board/bubble_global_container.h"
#include "board/matrix_static.h"
#include "generation/bubble_game_setting.h"
#include "match/bubble_global_game_state.h"
#include "platform/log.h"

namespace bubbles {

void BubblesTapEndGameNothingTurns::Start() { StartRoutine(WaitingStartGame()); }

void BubblesTapEndGameNothingTurns::EndGame() {
    platform::Log("Конец игры! Нет возможных ходов!");
    if (BubbleGlobalGameState::Instance.alive()) BubbleGlobalGameState::Instance->SetEndGame();
}

platform::Routine BubblesTapEndGameNothingTurns::WaitingStartGame() {
    // A named awaiter: g++ 12 destroys a temporary awaiter of a co_await twice.
    auto boardExists = platform::Until([] {
        return BubbleGlobalContainer::Instance.alive() &&
               !BubbleGlobalContainer::Instance->AllBubbles.empty();
    });
    // Without this wait, a board not yet filled could be taken for one without turns.
    co_await boardExists;
    co_await platform::Wait(1.0f);
    StartRoutine(CheckCountTurns());
}

platform::Routine BubblesTapEndGameNothingTurns::CheckCountTurns() {
    co_await platform::Wait(1.0f);
    const int need = BubbleGameSetting::Instance.alive() ? BubbleGameSetting::Instance->NeedSelectBubble : 2;
    const int n = MatrixStatic::CheckPossibleTurn(need);
    // A count of 0 is trusted only on a settled board; before that the check is repeated whatever
    // n says.
    if (!MatrixStatic::Settled() || n > 0) {
        StartRoutine(CheckCountTurns());
        co_return;
    }
    EndGame();
}

}  // namespace bubbles
