#include "online/matrix_parser.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

namespace bubbles {
namespace {

bool ReadDecimal(std::string_view text, int& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

std::string CheckSize(int row, int column) {
    if (row < 1 || column < 1 || row > kMaxOnlineBoardSide || column > kMaxOnlineBoardSide)
        return "board size " + std::to_string(row) + " x " + std::to_string(column) + " is outside 1 ... " +
               std::to_string(kMaxOnlineBoardSide);
    return {};
}

bool IsWord(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The end of the run of word characters from `at` (at itself when there is none).
size_t WordEnd(const std::string& text, size_t at) {
    while (at < text.size() && IsWord(text[at])) ++at;
    return at;
}

// The next "\w+:\w+=\w+" entry (with "-?" before the value when `signedValue`) at or after `from`, as
// a leftmost-longest regular expression search finds it, read in one pass: a received text is outside
// input, and a backtracking matcher recurses once per character (a long word overflowed the stack).
struct Entry {
    size_t begin = 0, end = 0;
    std::string_view a, b, v;
};

std::optional<Entry> NextEntry(const std::string& text, size_t from, bool signedValue) {
    size_t s = from;
    while (s < text.size()) {
        if (!IsWord(text[s])) {
            ++s;
            continue;
        }
        // A match starting inside this run would end at the same place as one at its start, so only
        // the run's start needs trying.
        const size_t e = WordEnd(text, s);
        size_t next = e;
        if (e < text.size() && text[e] == ':') {
            const size_t f = WordEnd(text, e + 1);
            if (f > e + 1 && f < text.size() && text[f] == '=') {
                size_t v = f + 1;
                if (signedValue && v < text.size() && text[v] == '-' && WordEnd(text, v + 1) > v + 1) ++v;
                const size_t g = WordEnd(text, v);
                if (g > v) {
                    const std::string_view all(text);
                    return Entry{s, g, all.substr(s, e - s), all.substr(e + 1, f - e - 1),
                                 all.substr(f + 1, g - f - 1)};
                }
            }
        }
        s = next;
    }
    return std::nullopt;
}

ParsedMatrix Parse(const std::string& text, int row, int column, bool signedValue, int fill) {
    ParsedMatrix result;
    result.error = CheckSize(row, column);
    if (!result.ok()) return result;
    result.matrix.assign(static_cast<size_t>(row), std::vector<int>(static_cast<size_t>(column), fill));
    for (auto m = NextEntry(text, 0, signedValue); m; m = NextEntry(text, m->end, signedValue)) {
        // Quoted in errors (and so in logs): a received entry may be long, its start is enough.
        auto quoted = [&] {
            const size_t shown = std::min<size_t>(m->end - m->begin, 40);
            return "\"" + text.substr(m->begin, shown) + (shown < m->end - m->begin ? "...\"" : "\"");
        };
        int a = 0, b = 0, v = 0;
        if (!ReadDecimal(m->a, a) || !ReadDecimal(m->b, b) || !ReadDecimal(m->v, v)) {
            result.error = "board entry " + quoted() + " is not made of decimal numbers";
            result.matrix.clear();
            return result;
        }
        if (a < 0 || b < 0 || a >= row || b >= column) {
            result.error = "board entry " + quoted() + " lies outside the " + std::to_string(row) + " x " +
                           std::to_string(column) + " board";
            result.matrix.clear();
            return result;
        }
        result.matrix[static_cast<size_t>(a)][static_cast<size_t>(b)] = v;
    }
    return result;
}

}  // namespace

std::string MatrixParser::ParseMatrixToStr(const MatrixGroup& matrix) {
    // Written in place, small numbers by hand: every move hashes its board through this text.
    auto put = [](char* p, long long v) {
        if (v >= 0 && v < 100) {
            if (v >= 10) *p++ = static_cast<char>('0' + v / 10);
            *p++ = static_cast<char>('0' + v % 10);
            return p;
        }
        return std::to_chars(p, p + 24, v).ptr;
    };
    std::string out;
    size_t cells = 0;
    for (const auto& row : matrix) cells += row.size();
    out.reserve(cells * 9);
    char buffer[80];
    for (size_t r = 0; r < matrix.size(); ++r) {
        for (size_t c = 0; c < matrix[r].size(); ++c) {
            char* p = put(buffer, static_cast<long long>(r));
            *p++ = ':';
            p = put(p, static_cast<long long>(c));
            *p++ = '=';
            p = put(p, matrix[r][c]);
            *p++ = ';';
            out.append(buffer, p);
        }
    }
    return out;
}

ParsedMatrix MatrixParser::ParseStrToMatrix(const std::string& matrixStr, int row, int column) {
    return Parse(matrixStr, row, column, false, 0);
}

ParsedMatrix MatrixParser::ParseStrToMatrixKeepEmpty(const std::string& matrixStr, int row, int column) {
    return Parse(matrixStr, row, column, true, -1);
}

std::int32_t MatrixParser::HashMatrix(const MatrixGroup& matrix) {
    // FNV-1a over the board text: cheap, and equal texts give equal hashes on every device.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : ParseMatrixToStr(matrix)) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<std::int32_t>(h);
}

}  // namespace bubbles
