/*
 * Subscribes to the match-end event on start, and on that event raises the settled flag without
 * touching the move count.
 */
#include "board/reset_reposition_matrix.h"

#include "board/match_link.h"
#include "board/matrix_static.h"

namespace bubbles {

void ResetRepositionMatrix::Start() {
    if (auto* endGame = MatchLink::endGame.get())
        endGame_ = endGame->Subscribe(this, &ResetRepositionMatrix::EndGame);
}

void ResetRepositionMatrix::EndGame() { MatrixStatic::EndMoveAllBubble = true; }

}  // namespace bubbles
