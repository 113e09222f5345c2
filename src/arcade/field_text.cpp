/*
 * Writes a field out as text and reads such text back into a list of bubbles to place. The reader
 * eats each item from the front with ReadInt and Expect, then checks it against the field's size
 * and rules. The result carries either the bubbles or an error, not both.
 */
#include "arcade/field_text.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <utility>

#include "arcade/game_field.h"
#include "platform/text_items.h"

namespace arcade {
namespace {

// Takes a number off the front of s. A minus is accepted, but a leading space, a plus sign or a
// value too large for int fails and leaves s as it was.
bool ReadInt(std::string_view& s, int& out) {
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ec != std::errc()) return false;
    s.remove_prefix(static_cast<size_t>(p - s.data()));
    return true;
}

bool Expect(std::string_view& s, char c) {
    if (s.empty() || s.front() != c) return false;
    s.remove_prefix(1);
    return true;
}

}  // namespace

std::string FieldText(const GameField& field) {
    std::string out;
    for (int y = 0; y < field.Height(); ++y) {
        for (int x = 0; x < field.Width(); ++x) {
            const Bubble* b = field.GetBubble({x, y});
            out += std::to_string(y) + ':' + std::to_string(x) + '=';
            out += b ? std::to_string(static_cast<int>(b->BubbleType)) + (b->IsBomb ? "b" : "") : "-1";
            out += ';';
        }
    }
    return out;
}

FieldTextResult ParseFieldText(const std::string& text, int columns, int rows) {
    FieldTextResult r;
    std::set<std::pair<int, int>> seen;
    platform::ForEachTextItem(text, ';', [&](const std::string& item) {
        std::string_view s = item;
        int row = 0, column = 0, kind = 0;
        if (!ReadInt(s, row) || !Expect(s, ':') || !ReadInt(s, column) || !Expect(s, '=') ||
            !ReadInt(s, kind)) {
            r.error = "bad field cell \"" + item + "\" (want row:column=kind, kind -1 ... 5, b for a bomb)";
            return false;
        }
        // The mark is optional, so a miss is no error; anything left after it is. "3:2=1b" gives
        // row 3, column 2, kind 1, bomb.
        const bool bomb = Expect(s, 'b');
        if (!s.empty()) {
            r.error = "bad field cell \"" + item + "\" (want row:column=kind, kind -1 ... 5, b for a bomb)";
            return false;
        }
        if (row < 0 || row >= rows || column < 0 || column >= columns) {
            r.error = "field cell outside the " + std::to_string(columns) + " x " + std::to_string(rows) +
                      " field \"" + item + "\"";
            return false;
        }
        if (kind < -1 || kind >= kBubbleTypeCount || (kind == -1 && bomb)) {
            r.error = "bad kind in field cell \"" + item + "\" (kinds are 0 ... 5, -1 for empty)";
            return false;
        }
        // Empty cells are recorded too, before they are skipped below: a repeat of one is caught,
        // and a text of nothing but -1 cells counts as a valid empty field.
        if (!seen.insert({row, column}).second) {
            r.error = "field cell given twice \"" + item + "\"";
            return false;
        }
        if (kind == -1) return true;
        // Reached only by real bubbles, so a -1 in the last row passes, as FieldText writes it.
        if (row == rows - 1) {
            r.error = "the last row must stay empty \"" + item + "\"";
            return false;
        }
        // The text names the row first, while a Point takes the column (X) first.
        r.bubbles.push_back({{column, row}, static_cast<BubbleType>(kind), bomb});
        return true;
    });
    if (r.error.empty() && seen.empty()) r.error = "empty field text";
    if (!r.error.empty()) {
        // Bubbles read before the bad cell are dropped, so a caller cannot place half a layout.
        r.bubbles.clear();
        return r;
    }
    // Placed row by row from the top, so each bubble lands in its own cell.
    std::stable_sort(r.bubbles.begin(), r.bubbles.end(),
                     [](const PresetBubble& a, const PresetBubble& b) { return a.cell.Y < b.cell.Y; });
    return r;
}

}  // namespace arcade
