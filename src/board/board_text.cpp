/*
 * Converts between board text and cell values in both directions. The parser checks item by item,
 * stops at the first bad one and writes the result only after all have passed, so a failure leaves
 * out unchanged. The writer lists the cells inside the controller's bounds, empty ones included,
 * which lets the board size survive a round trip within the parser's limits.
 */
#include "board/board_text.h"

#include <algorithm>
#include <exception>

#include "board/matrix_static.h"
#include "platform/text_items.h"

namespace bubbles {

bool ParseBoardText(const std::string& text, std::vector<std::vector<int>>& out, std::string& error) {
    struct Entry {
        int row, column, kind;
    };
    std::vector<Entry> entries;
    const bool cellsGood = platform::ForEachTextItem(text, ';', [&](const std::string& item) {
        int row = 0, column = 0, kind = 0;
        char colon = 0, equals = 0;
        size_t used = 0;
        try {
            size_t n = 0;
            // stoi reports how many characters it consumed, and used adds these up. For "2:3=1" it
            // goes 1, 2, 3, 4, 5 and ends at the item's length. A missing or overflowing number
            // throws and lands in the catch.
            row = std::stoi(item, &n);
            used = n;
            colon = used < item.size() ? item[used++] : 0;
            column = std::stoi(item.substr(used), &n);
            used += n;
            equals = used < item.size() ? item[used++] : 0;
            kind = std::stoi(item.substr(used), &n);
            used += n;
        } catch (const std::exception&) {
            error = "bad board cell \"" + item + "\"";
            return false;
        }
        // A separator missing at the end of the item reads as 0 and fails here; the length test
        // rejects trailing characters, as in "2:3=1x".
        if (colon != ':' || equals != '=' || used != item.size()) {
            error = "bad board cell \"" + item + "\" (want row:column=kind)";
            return false;
        }
        if (row < 0 || column < 0 || row >= kBoardTextMaxSide || column >= kBoardTextMaxSide || kind < -1 ||
            kind >= kBoardTextMaxKinds) {
            error = "board cell out of range \"" + item + "\"";
            return false;
        }
        // A linear search is enough: the range check and this one cap the list at 40 x 40 = 1600
        // entries.
        for (const Entry& e : entries)
            if (e.row == row && e.column == column) {
                error =
                    "board cell " + std::to_string(row) + ":" + std::to_string(column) + " is given twice";
                return false;
            }
        entries.push_back({row, column, kind});
        return true;
    });
    if (!cellsGood) return false;
    if (entries.empty()) {
        error = "empty board";
        return false;
    }
    // The highest indexes set the size: "2:3=1" alone gives 3 rows of 4 columns, with -1
    // everywhere but that cell.
    int rows = 0, columns = 0;
    for (const Entry& e : entries) {
        rows = std::max(rows, e.row + 1);
        columns = std::max(columns, e.column + 1);
    }
    out.assign(static_cast<size_t>(rows), std::vector<int>(static_cast<size_t>(columns), -1));
    for (const Entry& e : entries) out[static_cast<size_t>(e.row)][static_cast<size_t>(e.column)] = e.kind;
    return true;
}

// A row holding kind 2 and then an empty cell gives "0:0=2;0:1=-1;", with a semicolon after the
// last cell too.
std::string MatrixBoardText() {
    std::string out;
    for (int y = 0; y < MatrixStatic::Rows(); ++y)
        for (int x = 0; x < MatrixStatic::Columns(); ++x) {
            const BubbleRef b = MatrixStatic::GetBubbleInMatrixPosition({x, y});
            out += std::to_string(y) + ":" + std::to_string(x) + "=" +
                   std::to_string(MatrixStatic::IsOccupied(b) ? b->BubbleGroup : -1) + ";";
        }
    return out;
}

}  // namespace bubbles
