// assets/gungame.json through the game's own reader.
#include "fuzz_support.h"
#include "shooter/gungame_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteScratch("gungame.json", fuzz::Text(data, size));
    bubbles::GunGameConfig config;
    std::string error;
    if (bubbles::ReadGunGameConfig(path, config, error)) {
        FUZZ_CHECK(config.boardRows >= 1 && config.boardRows <= 20 && config.columns >= 1 &&
                   config.columns <= 20);
        // The upper bound is the boardRows of the same config, not the fixed 20: with boardRows 8,
        // a filledRows of 8 passes and 9 aborts.
        FUZZ_CHECK(config.filledRows >= 0 && config.filledRows <= config.boardRows);
        FUZZ_CHECK(config.colours >= 2 && config.colours <= 6);
    } else {
        // A refusal has to come with a reason.
        FUZZ_CHECK(!error.empty());
    }
    return 0;
}
