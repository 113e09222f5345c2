/*
 * Ends the bubble match when the board's last row is occupied or when EndGame is called directly.
 * CheckEndGame scans that row through MatrixStatic, and both ways meet in EndGame, where isPlaying
 * lets only the first call through to the global game state.
 */
#include "shooter/bubble_end_game_bottom_border.h"

#include "board/matrix_controller.h"
#include "board/matrix_static.h"
#include "match/bubble_global_game_state.h"
#include "platform/log.h"
#include "platform/singleton.h"
#include "platform/world.h"

namespace bubbles {

void BubbleEndGameBottomBorder::Awake() {
    platform::ClaimSingleton(instance, this, platform::DuplicateRemoval::Component);
}

void BubbleEndGameBottomBorder::Start() { controller = MatrixController::Instance; }

bool BubbleEndGameBottomBorder::CheckEndGame() {
    // Looked up again in case the board did not exist yet when Start ran.
    if (!controller.alive()) controller = MatrixController::Instance;
    if (!controller.alive()) return false;
    // Rows count from zero at the top: a board of 12 rows has its bottom row at 11.
    const int bottom = controller->Rows() - 1;
    for (int column = 0; column < controller->Columns(); ++column) {
        if (!MatrixStatic::IsOccupied(MatrixStatic::GetBubbleInMatrixPosition({column, bottom}))) continue;
        EndGame();
        return true;
    }
    return false;
}

void BubbleEndGameBottomBorder::EndGame() {
    if (!isPlaying) return;
    // Cleared before the state is told, so a listener that calls EndGame again returns at once.
    isPlaying = false;
    platform::Log("end game matrix controller");
    if (BubbleGlobalGameState::Instance.alive()) BubbleGlobalGameState::Instance->SetEndGame();
}

}  // namespace bubbles
