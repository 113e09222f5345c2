// ParseStrToMatrixKeepEmpty: the boards sent in the middle of a match, with -1 for an empty cell.
#include "matrix_text_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::regex entry(R"((\w+)[:](\w+)[=](-?\w+))");
    fuzz::CheckMatrixText(data, size, bubbles::MatrixParser::ParseStrToMatrixKeepEmpty, entry, -1,
                          std::numeric_limits<int>::min());
    return 0;
}
