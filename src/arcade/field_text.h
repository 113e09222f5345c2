#pragma once
// The arcade field as text, "{row}:{column}={kind};" per cell, row 0 first and within a row column 0
// first, -1 for an empty cell and a trailing "b" on the kind of a bomb ("3:2=1b;").
#include <string>
#include <vector>

#include "arcade/game_controller.h"

namespace arcade {

class GameField;

std::string FieldText(const GameField& field);

struct FieldTextResult {
    std::vector<PresetBubble> bubbles;  // in text order; cells not named are empty
    std::string error;                  // one line; empty when the text was good
};

// Checks every cell against a columns x rows field; the last row must stay empty (a bubble there ends
// the match at once).
FieldTextResult ParseFieldText(const std::string& text, int columns = 6, int rows = 10);

}  // namespace arcade
