#pragma once
// The board as text, "{row}:{column}={kind};" per cell, -1 for an empty cell: the form of scripted runs,
// of fixed starting boards and of the online board exchange.
#include <string>
#include <vector>

namespace bubbles {

// Largest board side and number of kinds a board text may name.
constexpr int kBoardTextMaxSide = 40;
constexpr int kBoardTextMaxKinds = 6;

// Parses the text into rows of kinds (-1 where no cell is given); its extent sets the board size.
bool ParseBoardText(const std::string& text, std::vector<std::vector<int>>& out, std::string& error);
// The current matrix, rows first, -1 for an empty cell.
std::string MatrixBoardText();

}  // namespace bubbles
