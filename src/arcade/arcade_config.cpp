#include "arcade/arcade_config.h"

#include <nlohmann/json.hpp>

#include "platform/json_file.h"
#include "platform/log.h"
#include "platform/system.h"

namespace arcade {

bool ReadArcadeConfig(const std::string& path, ArcadeConfig& out, std::string& error) {
    nlohmann::json j;
    if (!platform::ReadJsonFile(path, j, error)) return false;
    ArcadeConfig c = out;
    try {
        using platform::TakeJson;
        TakeJson(j, "tickDownSec", c.tickDownSec);
        TakeJson(j, "variantBubbles", c.variantBubbles);
        TakeJson(j, "bombPercent", c.bombPercent);
        TakeJson(j, "minSin", c.minSin);
        TakeJson(j, "shotMass", c.shotMass);
        TakeJson(j, "previewMass", c.previewMass);
        TakeJson(j, "pictureScale", c.pictureScale);
        TakeJson(j, "dropSec", c.dropSec);
    } catch (const std::exception& e) {
        error = path + ": " + e.what();
        return false;
    }
    if (c.tickDownSec < 1 || c.variantBubbles < 1 || c.variantBubbles > 6 || c.bombPercent < 0.0f ||
        c.bombPercent > 1.0f || c.minSin < 0.0f || c.minSin >= 1.0f || !(c.shotMass > 0.0f) ||
        !(c.previewMass > 0.0f) || !(c.pictureScale > 0.0f) || c.dropSec < 0.0f) {
        error = path +
                ": tickDownSec >= 1, variantBubbles 1 ... 6, bombPercent 0 ... 1, minSin 0 ... <1, sizes and "
                "masses positive";
        return false;
    }
    out = c;
    return true;
}

ArcadeConfig LoadArcadeConfig() {
    ArcadeConfig config;
    std::string error;
    if (!ReadArcadeConfig(platform::Application::AssetDir() + "/arcade.json", config, error))
        platform::LogError("Arcade settings not loaded, built-in values used: " + error);
    return config;
}

}  // namespace arcade
