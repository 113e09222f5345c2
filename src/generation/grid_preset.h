#pragma once
// A board's geometry and the layout that fills it.
#include <memory>

#include "generation/grid_behaviour.h"
#include "platform/math.h"

namespace bubbles {

struct GridPreset {
    std::shared_ptr<GridBehaviour> gridBehaviour;
    platform::Vec2 startPositionForGenerate;  // world centre of cell (column 0, row 0)
    float offsetX = 1.0f;                     // column spacing, world units
    float offsetY = 1.0f;                     // row spacing, world units; rows go downwards
    int rows = 0;
    int colums = 0;

    void GenerateNewGrid(const TemplateList& bubblesPresets) const;
    void GenerateGridMatrix(const MatrixGroup& matrixGroup, const TemplateList& bubblesPresets) const;
    void GenerateOneLine(const TemplateList& bubblesPresets) const;
};

using GridPresetRef = std::shared_ptr<const GridPreset>;

}  // namespace bubbles
