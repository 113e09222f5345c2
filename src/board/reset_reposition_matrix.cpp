#include "board/reset_reposition_matrix.h"

#include "board/matrix_static.h"
#include "match/bubble_global_game_state.h"

namespace bubbles {

void ResetRepositionMatrix::Start() {
    if (BubbleGlobalGameState::Instance.alive())
        BubbleGlobalGameState::Instance->OnEndGame.Add(this, &ResetRepositionMatrix::EndGame);
}

void ResetRepositionMatrix::OnDestroy() {
    if (BubbleGlobalGameState::Instance.alive())
        BubbleGlobalGameState::Instance->OnEndGame.Remove(this, &ResetRepositionMatrix::EndGame);
}

void ResetRepositionMatrix::EndGame() { MatrixStatic::EndMoveAllBubble = true; }

}  // namespace bubbles
