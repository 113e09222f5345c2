// The --taps list, "c,r c,r ...".
#include "app/tap_list.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const app::TapList list = app::ParseTapList(std::string(fuzz::Text(data, size)));
    if (!list.error.empty()) {
        FUZZ_CHECK(list.cells.empty());
        return 0;
    }
    // Only the lower bound is checked, because the parser is given no board size: a cell of
    // 500,500 passes here.
    for (const auto& cell : list.cells) FUZZ_CHECK(cell.x >= 0 && cell.y >= 0);
    return 0;
}
