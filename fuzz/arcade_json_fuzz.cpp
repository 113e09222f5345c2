// assets/arcade.json through the game's own reader.
#include "arcade/arcade_config.h"
#include "fuzz_support.h"

// A config the reader accepts must have every checked value in range: a variantBubbles of 7 aborts
// the run, and so does a NaN bombPercent, because NaN fails both comparisons.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteScratch("arcade.json", fuzz::Text(data, size));
    arcade::ArcadeConfig config;
    std::string error;
    if (arcade::ReadArcadeConfig(path, config, error)) {
        FUZZ_CHECK(config.tickDownSec >= 1 && config.variantBubbles >= 1 && config.variantBubbles <= 6);
        FUZZ_CHECK(config.bombPercent >= 0.0f && config.bombPercent <= 1.0f);
    } else {
        FUZZ_CHECK(!error.empty());
    }
    return 0;
}
