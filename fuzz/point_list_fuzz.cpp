// The --aims list of world points, "x,y x,y ...".
#include <cmath>

#include "app/point_list.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const app::PointList list = app::ParsePointList(std::string(fuzz::Text(data, size)));
    if (!list.error.empty()) {
        // A refusal must come with no points, so a caller that misses the error cannot go on with
        // a half-read list.
        FUZZ_CHECK(list.points.empty());
        return 0;
    }
    for (const auto& p : list.points) FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y));
    return 0;
}
