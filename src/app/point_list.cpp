/*
 * Reads whitespace-separated pairs all or nothing: the first bad one clears the points already
 * read and is quoted in the error, while blank text gives an empty list without one.
 */
#include "app/point_list.h"

#include <cctype>
#include <cmath>

namespace app {

bool ParseFloat(const std::string& s, float& out) {
    try {
        size_t used = 0;
        out = std::stof(s, &used);
        // stof stops quietly at what it can't read, so "1.5x" uses 3 of 4 characters and is
        // refused here; "inf" parses but isn't finite.
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

PointList ParsePointList(const std::string& text) {
    PointList list;
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
        if (pos >= text.size()) break;
        size_t end = pos;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        const std::string item = text.substr(pos, end - pos);
        pos = end;
        const auto comma = item.find(',');
        float x = 0.0f, y = 0.0f;
        // "1,2,3" fails: the split is at the first comma, and "2,3" isn't one whole number.
        if (comma == std::string::npos || !ParseFloat(item.substr(0, comma), x) ||
            !ParseFloat(item.substr(comma + 1), y)) {
            list.error = "expected \"x,y\" pairs of numbers, got '" + item + "'";
            list.points.clear();
            return list;
        }
        list.points.push_back({x, y});
    }
    return list;
}

}  // namespace app
