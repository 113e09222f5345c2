/*
 * Reads the loader screens' timing from JSON, refuses it when a value is out of range, and keeps
 * one copy for the whole run. ReadJsonRecord is handed Take to fill the record and Check to judge
 * it, and an empty string from Check means the record is good.
 */
#include "shell/loader_config.h"

#include <nlohmann/json.hpp>

#include "platform/json_file.h"

namespace shell {
namespace {

// Longer than this is no loader but a stall.
constexpr float kLongestAllowedSec = 5.0f;

// An absent key leaves the timing as it was, so the struct's built-in 0.3 seconds holds.
void TakeTiming(const nlohmann::json& j, const char* key, LoaderTiming& t) {
    if (!j.contains(key)) return;
    const nlohmann::json& entry = j.at(key);
    platform::TakeJson(entry, "longestSec", t.longestSec);
    platform::TakeJson(entry, "waitFor", t.waitFor);
}

void Take(const nlohmann::json& j, LoaderConfig& c) {
    TakeTiming(j, "first", c.first);
    TakeTiming(j, "menu", c.menu);
}

std::string Check(const LoaderConfig& c) {
    // The test asks for values inside the range, so a NaN, which fails both comparisons, is
    // refused too.
    for (const LoaderTiming* t : {&c.first, &c.menu})
        if (!(t->longestSec >= 0.0f && t->longestSec <= kLongestAllowedSec))
            return "longestSec must lie between 0 and 5";
    return "";
}

}  // namespace

bool ReadLoaderConfig(const std::string& path, LoaderConfig& out, std::string& error) {
    return platform::ReadJsonRecord(path, out, error, Take, Check);
}

const LoaderConfig& Loaders() {
    static const LoaderConfig config =
        platform::LoadJsonAsset<LoaderConfig>("loaders.json", ReadLoaderConfig, "Loader timing");
    return config;
}

}  // namespace shell
