#pragma once
// Reads the current board as a group matrix for the board text.
#include "generation/grid_behaviour.h"
#include "platform/game_object.h"
#include "platform/ref.h"

namespace bubbles {

class BubbleGlobalContainer;
class MatrixController;

class MatrixMultiplayerController : public platform::Component {
  public:
    platform::Ref<MatrixController> _controller;
    platform::Ref<BubbleGlobalContainer> _container;

    void Start() override;

    // Rows x Columns of the board controller: each cell's BubbleGroup, -1 where no live bubble is.
    MatrixGroup GenerateMatrixGroup();
};

}  // namespace bubbles
