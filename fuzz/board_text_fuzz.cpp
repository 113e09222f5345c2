// The --board text: "{row}:{column}={kind};" per cell.
#include "fuzz_support.h"
#include "tapgame/tapgame_scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bubbles::MatrixGroup cells;
    std::string error;
    if (!bubbles::ParseBoardText(std::string(fuzz::Text(data, size)), cells, error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    // An accepted board is a non-empty rectangle of kinds the game can draw.
    FUZZ_CHECK(!cells.empty() && cells.size() <= 40);
    for (const auto& row : cells) {
        FUZZ_CHECK(row.size() == cells.front().size() && !row.empty() && row.size() <= 40);
        for (int kind : row) FUZZ_CHECK(kind >= -1 && kind < 6);
    }
    return 0;
}
