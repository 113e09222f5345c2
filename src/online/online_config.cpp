#include "online/online_config.h"

#include <nlohmann/json.hpp>

#include "platform/json_file.h"
#include "platform/log.h"
#include "platform/system.h"

namespace bubbles {

bool ReadOnlineConfig(const std::string& path, OnlineConfig& out, std::string& error) {
    nlohmann::json j;
    if (!platform::ReadJsonFile(path, j, error)) return false;
    OnlineConfig c = out;
    try {
        platform::TakeJson(j, "waitingTime", c.waitingTime);
        platform::TakeJson(j, "notFoundMin", c.notFoundMin);
        platform::TakeJson(j, "notFoundMax", c.notFoundMax);
        platform::TakeJson(j, "joinAiSec", c.joinAiSec);
        platform::TakeJson(j, "opponentGoneWaitSec", c.opponentGoneWaitSec);
    } catch (const std::exception& e) {
        error = path + ": " + e.what();
        return false;
    }
    if (c.notFoundMin < 0 || c.notFoundMax <= c.notFoundMin) {
        error = path + ": notFoundMin must be >= 0 and below notFoundMax";
        return false;
    }
    if (c.joinAiSec < 0.0f || c.opponentGoneWaitSec < 0.0f) {
        error = path + ": joinAiSec and opponentGoneWaitSec must not be negative";
        return false;
    }
    out = c;
    return true;
}

OnlineConfig LoadOnlineConfig() {
    OnlineConfig config;
    std::string error;
    if (!ReadOnlineConfig(platform::Application::AssetDir() + "/online.json", config, error))
        platform::LogError("Online match settings not loaded, built-in values used: " + error);
    return config;
}

}  // namespace bubbles
