/*
 * Fills the online match settings from a JSON record. Take copies the known fields, Check judges
 * the result, and both are handed to the shared record reader. ReadOnlineConfig does this for a
 * given path, and LoadOnlineConfig uses it for the game's own asset.
 */
#include "online/online_config.h"

#include <nlohmann/json.hpp>

#include "platform/json_file.h"

namespace bubbles {
namespace {

void Take(const nlohmann::json& j, OnlineConfig& c) {
    platform::TakeJson(j, "waitingTime", c.waitingTime);
    platform::TakeJson(j, "notFoundMin", c.notFoundMin);
    platform::TakeJson(j, "notFoundMax", c.notFoundMax);
    platform::TakeJson(j, "joinAiSec", c.joinAiSec);
    platform::TakeJson(j, "opponentGoneWaitSec", c.opponentGoneWaitSec);
    platform::TakeJson(j, "boardWaitSec", c.boardWaitSec);
}

std::string Check(const OnlineConfig& c) {
    // Equal bounds are refused too: 30 and 30 fails, 30 and 31 passes.
    if (c.notFoundMin < 0 || c.notFoundMax <= c.notFoundMin)
        return "notFoundMin must be >= 0 and below notFoundMax";
    if (c.joinAiSec < 0.0f || c.opponentGoneWaitSec < 0.0f)
        return "joinAiSec and opponentGoneWaitSec must not be negative";
    // The negated form also refuses NaN, for which > is false.
    if (!(c.boardWaitSec > 0.0f)) return "boardWaitSec must be above 0";
    return "";
}

}  // namespace

bool ReadOnlineConfig(const std::string& path, OnlineConfig& out, std::string& error) {
    return platform::ReadJsonRecord(path, out, error, Take, Check);
}

OnlineConfig LoadOnlineConfig() {
    return platform::LoadJsonAsset<OnlineConfig>("online.json", ReadOnlineConfig, "Online match settings");
}

}  // namespace bubbles
