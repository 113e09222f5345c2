/*
 * Turns a blank-separated list of "x,y" pairs into points, all or nothing: the first malformed
 * pair empties the list and sets the error.
 */
#include "app/aim_list.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace app {
namespace {
bool ParseCoordinate(std::string_view s, float& out) {
    // The whole text must be used up and finite: "1.5" passes, "1.5a" and "inf" fail, and so does
    // the "2,3" left over from "1,2,3".
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}
}  // namespace

AimList ParseAimList(const std::string& text) {
    AimList list;
    std::istringstream in(text);
    std::string item;
    while (in >> item) {
        const auto comma = item.find(',');
        float x = 0.0f, y = 0.0f;
        if (comma == std::string::npos || !ParseCoordinate(std::string_view(item).substr(0, comma), x) ||
            !ParseCoordinate(std::string_view(item).substr(comma + 1), y)) {
            list.error = "expected \"x,y\" pairs of world coordinates, got '" + item + "'";
            list.points.clear();
            return list;
        }
        list.points.push_back({x, y});
    }
    return list;
}

}  // namespace app
