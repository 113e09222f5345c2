#include "online/matrix_parser.h"

#include <charconv>
#include <regex>

namespace bubbles {
namespace {

bool ReadDecimal(const std::string& text, int& out) {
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

ParsedMatrix Parse(const std::string& text, int row, int column, const std::regex& entry, int fill) {
    ParsedMatrix result;
    result.error = CheckSize(row, column);
    if (!result.ok()) return result;
    result.matrix.assign(static_cast<size_t>(row), std::vector<int>(static_cast<size_t>(column), fill));
    for (auto it = std::sregex_iterator(text.begin(), text.end(), entry); it != std::sregex_iterator();
         ++it) {
        const std::smatch& m = *it;
        if (m.size() != 4) continue;
        int a = 0, b = 0, v = 0;
        if (!ReadDecimal(m[1].str(), a) || !ReadDecimal(m[2].str(), b) || !ReadDecimal(m[3].str(), v)) {
            result.error = "board entry \"" + m[0].str() + "\" is not made of decimal numbers";
            result.matrix.clear();
            return result;
        }
        if (a < 0 || b < 0 || a >= row || b >= column) {
            result.error = "board entry \"" + m[0].str() + "\" lies outside the " + std::to_string(row) +
                           " x " + std::to_string(column) + " board";
            result.matrix.clear();
            return result;
        }
        result.matrix[static_cast<size_t>(a)][static_cast<size_t>(b)] = v;
    }
    return result;
}

}  // namespace

std::string MatrixParser::ParseMatrixToStr(const MatrixGroup& matrix) {
    std::string out;
    for (size_t r = 0; r < matrix.size(); ++r)
        for (size_t c = 0; c < matrix[r].size(); ++c)
            out += std::to_string(r) + ":" + std::to_string(c) + "=" + std::to_string(matrix[r][c]) + ";";
    return out;
}

ParsedMatrix MatrixParser::ParseStrToMatrix(const std::string& matrixStr, int row, int column) {
    static const std::regex entry(R"((\w+)[:](\w+)[=](\w+))");
    return Parse(matrixStr, row, column, entry, 0);
}

ParsedMatrix MatrixParser::ParseStrToMatrixKeepEmpty(const std::string& matrixStr, int row, int column) {
    static const std::regex entry(R"((\w+)[:](\w+)[=](-?\w+))");
    return Parse(matrixStr, row, column, entry, -1);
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
