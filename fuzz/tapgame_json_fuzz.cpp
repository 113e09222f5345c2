// assets/tapgame.json through the game's own reader.
#include "fuzz_support.h"
#include "tapgame/tapgame_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteScratch("tapgame.json", fuzz::Text(data, size));
    bubbles::TapGameConfig config;
    std::string error;
    if (bubbles::ReadTapGameConfig(path, config, error)) {
        // Both times must be strictly positive in a config the reader accepts: zero, a negative
        // value and NaN each fail the comparison and abort the run.
        FUZZ_CHECK(config.respawnSec > 0.0f && config.checkBubblesSec > 0.0f);
    } else {
        FUZZ_CHECK(!error.empty());
    }
    return 0;
}
