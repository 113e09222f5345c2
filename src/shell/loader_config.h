#pragma once
// How long the loader screens show, from assets/loaders.json: until the pictures the next screen shows
// first are made, at most longestSec.
#include <string>
#include <vector>

namespace shell {

struct LoaderTiming {
    float longestSec = 0.3f;
    // Sprite names the next screen shows first.
    std::vector<std::string> waitFor;
};

struct LoaderConfig {
    LoaderTiming first;
    LoaderTiming menu;
};

// False with a message for a missing file or values out of range; out is left as it was then.
bool ReadLoaderConfig(const std::string& path, LoaderConfig& out, std::string& error);
// The game's own file, read once; built-in values (with an error line) when it cannot be read.
const LoaderConfig& Loaders();

}  // namespace shell
