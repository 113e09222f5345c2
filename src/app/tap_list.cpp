/*
 * Reads the tap list word by word and stops at the first malformed pair.
 */
#include "app/tap_list.h"

#include <charconv>
#include <sstream>

namespace app {
namespace {
// The whole piece must be consumed: "3x" and an empty piece fail, and so does "1,2,3", whose
// second half is "2,3".
bool ParseIndex(std::string_view s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out >= 0;
}
}  // namespace

TapList ParseTapList(const std::string& text) {
    TapList list;
    std::istringstream in(text);
    std::string item;
    while (in >> item) {
        const auto comma = item.find(',');
        int c = 0, r = 0;
        if (comma == std::string::npos || !ParseIndex(std::string_view(item).substr(0, comma), c) ||
            !ParseIndex(std::string_view(item).substr(comma + 1), r)) {
            list.error = "expected \"column,row\" pairs of whole numbers >= 0, got '" + item + "'";
            // All or nothing: pairs read before the bad one are dropped too.
            list.cells.clear();
            return list;
        }
        list.cells.push_back({c, r});
    }
    return list;
}

}  // namespace app
