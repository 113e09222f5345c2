#include "ai/ai_game_config.h"

#include <nlohmann/json.hpp>

#include "platform/json_file.h"
#include "platform/log.h"
#include "platform/system.h"

namespace bubbles {

bool ReadAiGameConfig(const std::string& path, AiGameConfig& out, std::string& error) {
    nlohmann::json j;
    if (!platform::ReadJsonFile(path, j, error)) return false;
    AiGameConfig c = out;
    try {
        if (j.contains("agent")) {
            const auto& a = j.at("agent");
            platform::TakeJson(a, "timeForTurn", c.timeForTurn);
            platform::TakeJson(a, "timeAddForTenTurns", c.timeAddForTenTurns);
            platform::TakeJson(a, "timeOffSetForTurn", c.timeOffSetForTurn);
        }
        platform::TakeJson(j, "nickNames", c.nickNames);
    } catch (const std::exception& e) {
        error = path + ": " + e.what();
        return false;
    }
    const auto within = [](float v, float high) { return v >= 0.0f && v <= high; };
    if (!within(c.timeForTurn, 10.0f) || !within(c.timeAddForTenTurns, 5.0f) ||
        !within(c.timeOffSetForTurn, 2.0f)) {
        error = path + ": think times must be within 0..10, 0..5 and 0..2 seconds";
        return false;
    }
    if (c.nickNames.empty()) {
        error = path + ": nickNames needs at least one name";
        return false;
    }
    for (const auto& name : c.nickNames)
        if (name.empty()) {
            error = path + ": a nickname is empty";
            return false;
        }
    out = c;
    return true;
}

AiGameConfig LoadAiGameConfig() {
    AiGameConfig config;
    std::string error;
    if (!ReadAiGameConfig(platform::Application::AssetDir() + "/ai_game.json", config, error))
        platform::LogError("Computer match settings not loaded, built-in values used: " + error);
    return config;
}

}  // namespace bubbles
