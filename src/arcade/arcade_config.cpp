/*
 * Loads the arcade settings through the shared JSON helpers, which get the two format-specific
 * steps as callbacks: Take copies values by key and Check tests the ranges. LoadArcadeConfig
 * passes ReadArcadeConfig on to the asset loader, so both ways in use the same checks.
 */
#include "arcade/arcade_config.h"

#include <nlohmann/json.hpp>

#include "platform/json_file.h"

namespace arcade {
namespace {

void Take(const nlohmann::json& j, ArcadeConfig& c) {
    using platform::TakeJson;
    TakeJson(j, "tickDownSec", c.tickDownSec);
    TakeJson(j, "variantBubbles", c.variantBubbles);
    TakeJson(j, "bombPercent", c.bombPercent);
    TakeJson(j, "minSin", c.minSin);
    TakeJson(j, "shotMass", c.shotMass);
    TakeJson(j, "previewMass", c.previewMass);
    TakeJson(j, "pictureScale", c.pictureScale);
    TakeJson(j, "dropSec", c.dropSec);
}

std::string Check(const ArcadeConfig& c) {
    // The masses and the scale are tested as "not greater than zero", which also refuses NaN, as
    // every ordered comparison with it is false.
    if (c.tickDownSec < 1 || c.variantBubbles < 1 || c.variantBubbles > 6 || c.bombPercent < 0.0f ||
        c.bombPercent > 1.0f || c.minSin < 0.0f || c.minSin >= 1.0f || !(c.shotMass > 0.0f) ||
        !(c.previewMass > 0.0f) || !(c.pictureScale > 0.0f) || c.dropSec < 0.0f)
        return "tickDownSec >= 1, variantBubbles 1 ... 6, bombPercent 0 ... 1, minSin 0 ... <1, sizes and "
               "masses positive";
    return "";
}

}  // namespace

bool ReadArcadeConfig(const std::string& path, ArcadeConfig& out, std::string& error) {
    return platform::ReadJsonRecord(path, out, error, Take, Check);
}

ArcadeConfig LoadArcadeConfig() {
    return platform::LoadJsonAsset<ArcadeConfig>("arcade.json", ReadArcadeConfig, "Arcade settings");
}

}  // namespace arcade
