/*
 * Copies the live board into plain numbers, taking the size from the matrix controller and the
 * bubbles from the global container.
 */
#include "online/matrix_multiplayer_controller.h"

#include "board/bubble_global_container.h"
#include "board/matrix_controller.h"
#include "board/matrix_static.h"

namespace bubbles {

void MatrixMultiplayerController::Start() {
    _controller = MatrixController::Instance;
    _container = BubbleGlobalContainer::Instance;
}

MatrixGroup MatrixMultiplayerController::GenerateMatrixGroup() {
    // Looked up again because a call may come before Start or before the instances exist; if
    // either is still absent, the result has no rows.
    if (!_controller.alive()) _controller = MatrixController::Instance;
    if (!_container.alive()) _container = BubbleGlobalContainer::Instance;
    MatrixGroup out;
    if (!_controller.alive() || !_container.alive()) return out;
    const auto& cells = _container->BubbleMatrix;
    for (int r = 0; r < _controller->Rows(); ++r) {
        std::vector<int>& row = out.emplace_back();
        for (int c = 0; c < _controller->Columns(); ++c) {
            BubbleRef b;
            // The container may hold fewer cells than the controller's size; those beyond its end
            // count as empty, which keeps the result rectangular.
            if (r < static_cast<int>(cells.size()) && c < static_cast<int>(cells[r].bubble.size()))
                b = cells[r].bubble[c];
            row.push_back(MatrixStatic::IsOccupied(b) ? b->BubbleGroup : -1);
        }
    }
    return out;
}

}  // namespace bubbles
