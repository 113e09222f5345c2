#pragma once
// A list of cells to tap, "c,r c,r ..." (column, row), as the scripted runs take it.
#include <string>
#include <vector>

#include "platform/math.h"

namespace app {

struct TapList {
    std::vector<platform::Vec2Int> cells;  // x = column, y = row
    std::string error;                     // empty when the text was well formed
};

TapList ParseTapList(const std::string& text);

}  // namespace app
