#pragma once
// The match protocol's board text as a received message hands it over: the text with its row and
// column counts. Checks what the parser promises: sizes bounded, errors and boards exclusive, a board
// prints back and reads again to the same board, and on short texts the same reading as the entry
// pattern the parser implements, searched with std::regex.
#include <cerrno>
#include <climits>
#include <limits>
#include <regex>

#include "fuzz_support.h"
#include "online/matrix_parser.h"

namespace fuzz {

// The first two bytes are the row and column counts (a few beyond either bound), the rest the text.
struct MatrixInput {
    int rows = 0, columns = 0;
    std::string text;
};

inline MatrixInput ReadMatrixInput(const uint8_t* data, size_t size) {
    MatrixInput in;
    if (size < 2) return in;
    in.rows = static_cast<int>(data[0] % (bubbles::kMaxOnlineBoardSide + 3)) - 1;
    in.columns = static_cast<int>(data[1] % (bubbles::kMaxOnlineBoardSide + 3)) - 1;
    in.text.assign(reinterpret_cast<const char*>(data + 2), size - 2);
    return in;
}

// The entry pattern's reading, for comparison: slow and recursive, so only for short texts.
inline bubbles::ParsedMatrix ReferenceParse(const MatrixInput& in, const std::regex& entry, int fill) {
    bubbles::ParsedMatrix r;
    if (in.rows < 1 || in.columns < 1 || in.rows > bubbles::kMaxOnlineBoardSide ||
        in.columns > bubbles::kMaxOnlineBoardSide) {
        r.error = "size";
        return r;
    }
    r.matrix.assign(static_cast<size_t>(in.rows), std::vector<int>(static_cast<size_t>(in.columns), fill));
    for (auto it = std::sregex_iterator(in.text.begin(), in.text.end(), entry); it != std::sregex_iterator();
         ++it) {
        int n[3];
        for (int g = 0; g < 3; ++g) {
            const std::string s = (*it)[g + 1].str();
            char* end = nullptr;
            errno = 0;
            const long v = std::strtol(s.c_str(), &end, 10);
            if (s.empty() || *end || errno || v < INT32_MIN || v > INT32_MAX || s[0] == '+' || s[0] == ' ') {
                r.error = "number";
                r.matrix.clear();
                return r;
            }
            n[g] = static_cast<int>(v);
        }
        if (n[0] < 0 || n[1] < 0 || n[0] >= in.rows || n[1] >= in.columns) {
            r.error = "outside";
            r.matrix.clear();
            return r;
        }
        r.matrix[static_cast<size_t>(n[0])][static_cast<size_t>(n[1])] = n[2];
    }
    return r;
}

template <class ParseFn>
void CheckMatrixText(const uint8_t* data, size_t size, ParseFn parse, const std::regex& entry, int fill,
                     int minValue) {
    const MatrixInput in = ReadMatrixInput(data, size);
    const bubbles::ParsedMatrix parsed = parse(in.text, in.rows, in.columns);
    if (in.text.size() <= 128) {
        const bubbles::ParsedMatrix reference = ReferenceParse(in, entry, fill);
        FUZZ_CHECK(parsed.ok() == reference.ok());
        FUZZ_CHECK(parsed.matrix == reference.matrix);
    }
    if (!parsed.ok()) {
        FUZZ_CHECK(parsed.matrix.empty());
        return;
    }
    FUZZ_CHECK(in.rows >= 1 && in.rows <= bubbles::kMaxOnlineBoardSide);
    FUZZ_CHECK(in.columns >= 1 && in.columns <= bubbles::kMaxOnlineBoardSide);
    FUZZ_CHECK(parsed.matrix.size() == static_cast<size_t>(in.rows));
    for (const auto& row : parsed.matrix) {
        FUZZ_CHECK(row.size() == static_cast<size_t>(in.columns));
        for (int v : row) FUZZ_CHECK(v >= minValue);
    }
    const std::string printed = bubbles::MatrixParser::ParseMatrixToStr(parsed.matrix);
    const bubbles::ParsedMatrix again = parse(printed, in.rows, in.columns);
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(again.matrix == parsed.matrix);
}

}  // namespace fuzz
