#pragma once
// Rectangular layout: every row on the same columns. Bubbles are static bodies under the "Respawn" object.
#include "generation/grid_behaviour.h"

namespace bubbles {

class GridVariant2 : public GridBehaviour {
  public:
    void GenerateGrid(const TemplateList& bubbles, int rows, int columns, float offX, float offY,
                      platform::Vec2 startPos) override;
    void GenerateOneLine(const TemplateList& bubbles, int rows, int columns, float offX, float offY,
                         platform::Vec2 startPos) override;
    // Entries outside the template list (-1 for an empty cell) leave their cell empty.
    void GenerateGridMatrixGroup(const MatrixGroup& matrixGroup, const TemplateList& bubbles, int rows,
                                 int columns, float offX, float offY, platform::Vec2 startPos) override;
};

}  // namespace bubbles
