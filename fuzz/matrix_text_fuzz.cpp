// ParseStrToMatrix: the board text of a new match; negative values do not match and leave their cell 0.
#include "matrix_text_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::regex entry(R"((\w+)[:](\w+)[=](\w+))");
    fuzz::CheckMatrixText(data, size, bubbles::MatrixParser::ParseStrToMatrix, entry, 0, 0);
    return 0;
}
