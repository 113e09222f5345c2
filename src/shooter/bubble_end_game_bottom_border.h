#pragma once
// The gun game's end test: a bubble in the board's bottom row (or a snap outside the board) ends the
// match, once.
#include "board/board_bottom_border.h"
#include "platform/game_object.h"
#include "platform/ref.h"

namespace bubbles {

class MatrixController;

class BubbleEndGameBottomBorder : public platform::Component, public IBoardBottomBorder {
  public:
    static inline platform::Ref<BubbleEndGameBottomBorder> instance;

    platform::Ref<MatrixController> controller;
    bool isPlaying = true;

    void Awake() override;
    void Start() override;

    // True (and the match ended) when a cell of the bottom row holds a bubble.
    bool CheckEndGame();
    // Ends the match the first time; later calls do nothing.
    void EndGame();
    void EndGameBottom() override { EndGame(); }
};

}  // namespace bubbles
