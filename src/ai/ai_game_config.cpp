/*
 * Reads the computer match settings through two callbacks given to the shared JSON reader: Take
 * copies values into the record, and Check returns the reason for refusing it, or an empty string
 * to accept it.
 */
#include "ai/ai_game_config.h"

#include <nlohmann/json.hpp>

#include "platform/json_file.h"

namespace bubbles {
namespace {

// The times sit under "agent" and the names at the top level. Without an "agent" entry the three
// times keep the values c came with.
void Take(const nlohmann::json& j, AiGameConfig& c) {
    if (j.contains("agent")) {
        const auto& a = j.at("agent");
        platform::TakeJson(a, "timeForTurn", c.timeForTurn);
        platform::TakeJson(a, "timeAddForTenTurns", c.timeAddForTenTurns);
        platform::TakeJson(a, "timeOffSetForTurn", c.timeOffSetForTurn);
    }
    platform::TakeJson(j, "nickNames", c.nickNames);
}

std::string Check(const AiGameConfig& c) {
    // Both ends are included, so 0 and exactly 10 pass.
    const auto within = [](float v, float high) { return v >= 0.0f && v <= high; };
    if (!within(c.timeForTurn, 10.0f) || !within(c.timeAddForTenTurns, 5.0f) ||
        !within(c.timeOffSetForTurn, 2.0f))
        return "think times must be within 0..10, 0..5 and 0..2 seconds";
    if (c.nickNames.empty()) return "nickNames needs at least one name";
    for (const auto& name : c.nickNames)
        if (name.empty()) return "a nickname is empty";
    return "";
}

}  // namespace

bool ReadAiGameConfig(const std::string& path, AiGameConfig& out, std::string& error) {
    return platform::ReadJsonRecord(path, out, error, Take, Check);
}

AiGameConfig LoadAiGameConfig() {
    return platform::LoadJsonAsset<AiGameConfig>("ai_game.json", ReadAiGameConfig, "Computer match settings");
}

}  // namespace bubbles
