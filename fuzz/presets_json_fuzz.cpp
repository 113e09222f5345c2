// assets/presets.json through the game's own reader.
#include "fuzz_support.h"
#include "generation/preset_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteScratch("presets.json", fuzz::Text(data, size));
    bubbles::PresetConfig config;
    std::string error;
    if (bubbles::ReadPresetConfig(path, config, error)) {
        // Rows and columns have only a lower bound here, while colours must also stay at or below
        // 6; a refused file must give a reason instead.
        FUZZ_CHECK(config.rows >= 1 && config.columns >= 1);
        FUZZ_CHECK(config.colours >= 2 && config.colours <= 6);
    } else {
        FUZZ_CHECK(!error.empty());
    }
    return 0;
}
