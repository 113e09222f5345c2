/*
 * Pushes the board down one row at a time while the match runs. Start collects the shared objects
 * and launches a routine that waits respawnPeriod, tests for the end, moves the resting bubbles
 * down, generates a new top row and then starts its own successor. The chain stops when the end
 * test succeeds, when no bubbles are left, or when the game's end or disabling the component stops
 * its routines.
 */
#include "shooter/bubble_game_progress.h"

#include <vector>

#include "board/bubble_behaviour.h"
#include "board/bubble_global_container.h"
#include "board/matrix_controller.h"
#include "generation/bubble_game_setting.h"
#include "generation/bubble_grid_generator.h"
#include "match/bubble_global_game_state.h"
#include "platform/time.h"
#include "platform/world.h"
#include "shooter/bubble_end_game_bottom_border.h"
#include "shooter/bubble_idle_move_system.h"
#include "shooter/bubble_move.h"

namespace bubbles {

void BubbleGameProgress::Start() {
    endGameBottomBorder = BubbleEndGameBottomBorder::instance;
    gridGenerator = BubbleGridGenerator::instance;
    if (BubbleGameSetting::Instance.alive()) currentGrid = BubbleGameSetting::Instance->_currentGridPreset;
    if (BubbleGlobalGameState::Instance.alive())
        endGame_ =
            BubbleGlobalGameState::Instance->OnEndGame.Subscribe(this, &BubbleGameProgress::StopRespawn);
    StartRoutine(BubbleMoveDownOneLine());
}

void BubbleGameProgress::OnDisable() { StopAllRoutines(); }

void BubbleGameProgress::StopRespawn() {
    // Ends the chain wherever it is waiting, so no further row comes after the end of the game.
    StopAllRoutines();
    endGame_.Reset();
}

void BubbleGameProgress::SlideInTopRow(float offsetY) {
    const auto& board = MatrixController::Instance;
    if (!board.alive()) return;
    // The new row comes out from under the ceiling as the rest of the board slides down.
    for (int x = 0; x < board->Columns(); ++x) {
        // Column x is looked up at its world position: with _startX at -2 and _offsetX at 0.5,
        // column 3 lies at -0.5. Empty places give a reference that is not alive.
        const BubbleRef b =
            board->RaycasterMatrix(board->_startX + board->_offsetX * static_cast<float>(x), board->_startY);
        if (!b.alive()) continue;
        if (auto* idle = b->gameObject().GetComponentInChildren<BubbleIdleMove>(true))
            idle->SlideFrom({0.0f, offsetY}, BubbleMove::slideSec);
    }
}

void BubbleGameProgress::Update() { clock_ += platform::Time::deltaTime(); }

platform::Routine BubbleGameProgress::BubbleMoveDownOneLine() {
    // The due time is on the component's own clock: at 12.5 with a period of 8 the next row is due
    // at 20.5.
    nextAt_ = clock_ + respawnPeriod;
    auto wait = platform::Wait(respawnPeriod);
    co_await wait;
    // Tested before the shift: a bubble already in the bottom row has no row left to move into, so
    // the match ends instead.
    if (endGameBottomBorder.alive() && endGameBottomBorder->CheckEndGame()) co_return;
    auto& container = BubbleGlobalContainer::Instance;
    if (!container.alive() || container->AllBubbles.empty()) co_return;
    const float offsetY = currentGrid ? currentGrid->offsetY : 0.0f;
    // A copy: nothing may join or leave the list while it is walked, but a bubble may go between frames.
    const std::vector<BubbleRef> all = container->AllBubbles;
    for (const BubbleRef& b : all)
        if (b.alive() && !b->IsMoving()) BubbleMove::Move(*b, 0.0f, -offsetY);
    auto end = platform::EndOfFrame();
    // The row is generated only after this wait, when the old bubbles have already been told to
    // move out of the top row.
    co_await end;
    if (gridGenerator.alive()) gridGenerator->GenerateOneLine();
    // Must follow GenerateOneLine, since it looks the new bubbles up on the board.
    SlideInTopRow(offsetY);
    if (MatrixController::Instance.alive()) MatrixController::Instance->AddNewRowsInNextFrame();
    ++steps_;
    // Each step starts the next one, so the period is read afresh for every row. With createOnce
    // set, the chain ends after a single row.
    if (!createOnce) StartRoutine(BubbleMoveDownOneLine());
}

}  // namespace bubbles
