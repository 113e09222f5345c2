// The arcade field text, "{row}:{column}={kind}[b];", against a field whose size comes from the input.
#include <set>
#include <utility>

#include "arcade/field_text.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first two bytes pick a field of 1 ... 16 columns and 1 ... 24 rows; the rest is the text.
    const int columns = size > 0 ? 1 + data[0] % 16 : 6;
    const int rows = size > 1 ? 1 + data[1] % 24 : 10;
    const size_t skip = std::min<size_t>(size, 2);
    const arcade::FieldTextResult r =
        arcade::ParseFieldText(std::string(fuzz::Text(data + skip, size - skip)), columns, rows);
    if (!r.error.empty()) return 0;
    std::set<std::pair<int, int>> cells;
    int lastRow = 0;
    for (const arcade::PresetBubble& b : r.bubbles) {
        // Inside the field, never on its last row, each cell once, row by row from the top.
        FUZZ_CHECK(b.cell.X >= 0 && b.cell.X < columns && b.cell.Y >= 0 && b.cell.Y < rows - 1);
        FUZZ_CHECK(b.cell.Y >= lastRow);
        lastRow = b.cell.Y;
        const int kind = static_cast<int>(b.type);
        FUZZ_CHECK(kind >= 0 && kind < arcade::kBubbleTypeCount);
        FUZZ_CHECK(cells.insert({b.cell.X, b.cell.Y}).second);
    }
    return 0;
}
