#pragma once
// The board text of the match protocol: "{row}:{column}={kind};" per cell, rows first, without
// separators, the size travelling beside it.
#include <cstdint>
#include <string>

#include "generation/grid_behaviour.h"

namespace bubbles {

// Largest board side a received text may ask for; a bigger size is refused before anything is allocated.
constexpr int kMaxOnlineBoardSide = 40;

struct ParsedMatrix {
    MatrixGroup matrix;
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

class MatrixParser {
  public:
    // Every row in order, every value of the row in order; the row's own length counts.
    static std::string ParseMatrixToStr(const MatrixGroup& matrix);
    // A row x column grid of zeros, then every "(\w+)[:](\w+)[=](\w+)" entry written into it. Negative
    // values do not match the entry pattern and leave their cell 0. An index outside the grid, a group
    // that is not a decimal number or a size outside 1 ... kMaxOnlineBoardSide aborts with an error.
    static ParsedMatrix ParseStrToMatrix(const std::string& matrixStr, int row, int column);
    // The same text read with -1 kept as an empty cell; cells no entry names are empty (-1) too. Used by
    // the boards sent in the middle of a match, which have holes.
    static ParsedMatrix ParseStrToMatrixKeepEmpty(const std::string& matrixStr, int row, int column);
    // A hash of the board, equal on two devices exactly when their board texts are equal.
    static std::int32_t HashMatrix(const MatrixGroup& matrix);
};

}  // namespace bubbles
