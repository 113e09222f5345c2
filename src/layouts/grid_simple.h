#pragma once
// Offset-row layout: odd rows are shifted half a cell to the right; new top rows alternate.
#include "generation/grid_behaviour.h"

namespace bubbles {

class GridSimple : public GridBehaviour {
  public:
    bool isRightOffset = true;
    bool isNoFirst = false;

    void GenerateGrid(const TemplateList& bubbles, int rows, int columns, float offX, float offY,
                      platform::Vec2 startPos) override;
    void GenerateOneLine(const TemplateList& bubbles, int rows, int columns, float offX, float offY,
                         platform::Vec2 startPos) override;
};

}  // namespace bubbles
