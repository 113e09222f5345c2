// The --input script of timed pointer events.
#include <cmath>

#include "app/input_script.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    app::InputScript script;
    const std::string error = app::ParseInputScript(std::string(fuzz::Text(data, size)), script);
    if (!error.empty()) return 0;
    // The player walks the events in order and converts the points; both must be usable numbers.
    float last = 0.0f;
    for (const app::PointerEvent& e : script.events) {
        FUZZ_CHECK(std::isfinite(e.timeSec) && e.timeSec >= last);
        FUZZ_CHECK(std::isfinite(e.point.x) && std::isfinite(e.point.y));
        last = e.timeSec;
    }
    return 0;
}
