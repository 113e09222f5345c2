/*
 * Reads the tap game's settings from JSON into a TapGameConfig. The platform reader is given Take,
 * which copies the keys over the built-in values, and Check, which judges the finished record. Bad
 * values in Take are reported by throwing, those in Check by a non-empty text.
 */
#include "tapgame/tapgame_config.h"

#include <nlohmann/json.hpp>

#include "platform/json_file.h"

namespace bubbles {
namespace {
using nlohmann::json;

using platform::TakeJson;

platform::Color ColorOf(const json& j) {
    const auto v = j.get<std::vector<float>>();
    // The alpha must be given: [1, 1, 1] has three numbers and is refused, while [1, 1, 1, 0]
    // passes.
    if (v.size() != 4) throw std::invalid_argument("a colour is [r, g, b, a]");
    return {v[0], v[1], v[2], v[3]};
}

void Take(const json& j, TapGameConfig& c) {
    if (j.contains("typeMoveGroup")) {
        const std::string v = j.at("typeMoveGroup").get<std::string>();
        // The match is exact, so "left" is refused rather than quietly becoming Upper. The other
        // two mode names are handled the same way.
        if (v != "Upper" && v != "Left") throw std::invalid_argument("typeMoveGroup must be Upper or Left");
        c.typeMoveGroup = v == "Left" ? TypeMoveGroup::Left : TypeMoveGroup::Upper;
    }
    if (j.contains("typeRepositions")) {
        const std::string v = j.at("typeRepositions").get<std::string>();
        if (v != "All" && v != "Rows") throw std::invalid_argument("typeRepositions must be All or Rows");
        c.typeRepositions = v == "Rows" ? TypeRepositions::Rows : TypeRepositions::All;
    }
    TakeJson(j, "unlimitedTime", c.unlimitedTime);
    if (j.contains("refill")) {
        const json& r = j.at("refill");
        TakeJson(r, "enabled", c.refill);
        if (r.contains("type")) {
            const std::string v = r.at("type").get<std::string>();
            if (v != "One" && v != "Line") throw std::invalid_argument("refill.type must be One or Line");
            c.refillType = v == "Line" ? TypeCreate::Line : TypeCreate::One;
        }
        TakeJson(r, "respawnSec", c.respawnSec);
        TakeJson(r, "offsetY", c.refillOffsetY);
    }
    if (j.contains("highlight")) {
        // Each colour is optional by itself, so a file may change the end colour and keep the
        // built-in start.
        const json& h = j.at("highlight");
        TakeJson(h, "checkBubblesSec", c.checkBubblesSec);
        if (h.contains("startColor")) c.highlightStart = ColorOf(h.at("startColor"));
        if (h.contains("endColor")) c.highlightEnd = ColorOf(h.at("endColor"));
    }
}

std::string Check(const TapGameConfig& c) {
    // Written as "not greater than zero" so that NaN is refused along with 0 and negatives.
    if (!(c.respawnSec > 0.0f) || !(c.checkBubblesSec > 0.0f))
        return "respawnSec and checkBubblesSec must be positive";
    return "";
}
}  // namespace

bool ReadTapGameConfig(const std::string& path, TapGameConfig& out, std::string& error) {
    return platform::ReadJsonRecord(path, out, error, Take, Check);
}

TapGameConfig LoadTapGameConfig() {
    return platform::LoadJsonAsset<TapGameConfig>("tapgame.json", ReadTapGameConfig, "Tap game settings");
}

}  // namespace bubbles
