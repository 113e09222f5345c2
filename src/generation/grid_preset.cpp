/*
 * Passes each board request to the layout together with the preset's own size, spacing and start
 * position; a preset without a layout places nothing.
 */
#include "generation/grid_preset.h"

namespace bubbles {

void GridPreset::GenerateNewGrid(const TemplateList& bubblesPresets) const {
    if (!gridBehaviour) return;
    gridBehaviour->GenerateGrid(bubblesPresets, rows, colums, offsetX, offsetY, startPositionForGenerate);
}

void GridPreset::GenerateGridMatrix(const MatrixGroup& matrixGroup,
                                    const TemplateList& bubblesPresets) const {
    if (!gridBehaviour) return;
    gridBehaviour->GenerateGridMatrixGroup(matrixGroup, bubblesPresets, rows, colums, offsetX, offsetY,
                                           startPositionForGenerate);
}

// Const protects the pointer, not the layout behind it: GridSimple changes its row-shift state
// during this call.
void GridPreset::GenerateOneLine(const TemplateList& bubblesPresets) const {
    if (!gridBehaviour) return;
    gridBehaviour->GenerateOneLine(bubblesPresets, rows, colums, offsetX, offsetY, startPositionForGenerate);
}

}  // namespace bubbles
