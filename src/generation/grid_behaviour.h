#pragma once
// A board layout: places bubble objects on the grid. The base places nothing.
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"

namespace bubbles {

using TemplateList = std::vector<platform::Template>;
// Template indexes by row (row 0 first), each row by column.
using MatrixGroup = std::vector<std::vector<int>>;

class GridBehaviour {
  public:
    virtual ~GridBehaviour() = default;

    // Fills the whole grid with random templates; startPos is the centre of cell (0, 0).
    virtual void GenerateGrid(const TemplateList& bubbles, int rows, int columns, float offX, float offY,
                              platform::Vec2 startPos);
    // Adds one random row at the top (the gun game's new row).
    virtual void GenerateOneLine(const TemplateList& bubbles, int rows, int columns, float offX, float offY,
                                 platform::Vec2 startPos);
    // Fills the grid with the templates matrixGroup names.
    virtual void GenerateGridMatrixGroup(const MatrixGroup& matrixGroup, const TemplateList& bubbles,
                                         int rows, int columns, float offX, float offY,
                                         platform::Vec2 startPos);

  protected:
    // Index of a uniformly drawn template from the shared random source; -1 for an empty list.
    static int DrawTemplateIndex(const TemplateList& bubbles);
};

}  // namespace bubbles
