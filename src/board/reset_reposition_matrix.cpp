#include "board/reset_reposition_matrix.h"

#include "board/match_link.h"
#include "board/matrix_static.h"

namespace bubbles {

void ResetRepositionMatrix::Start() {
    if (auto* endGame = MatchLink::endGame.get()) endGame->Add(this, &ResetRepositionMatrix::EndGame);
}

void ResetRepositionMatrix::OnDestroy() {
    if (auto* endGame = MatchLink::endGame.get()) endGame->Remove(this, &ResetRepositionMatrix::EndGame);
}

void ResetRepositionMatrix::EndGame() { MatrixStatic::EndMoveAllBubble = true; }

}  // namespace bubbles
