/*
 * Reads the board's designer values from JSON and checks them before they are used. The reading
 * function copies the sections into a PresetConfig, and Check judges the combined result, built-in
 * values included. LoadPresetConfig sends the asset through the same path.
 */
#include "generation/preset_config.h"

#include <nlohmann/json.hpp>

#include "platform/json_file.h"

namespace bubbles {
namespace {
using nlohmann::json;

using platform::TakeJson;

// Rules are tested in order and the first broken one supplies the reason, so a file with several
// mistakes reports them one at a time.
std::string Check(const PresetConfig& c) {
    if (c.layout != "rectangle" && c.layout != "offset") return "grid.layout must be rectangle or offset";
    if (c.rows < 1 || c.rows > 40 || c.columns < 1 || c.columns > 40) return "grid size must be 1..40";
    // The negated comparison also rejects NaN, for which a plain "<= 0" test would be false.
    if (!(c.offsetX > 0.0f) || !(c.offsetY > 0.0f)) return "grid offsets must be positive";
    // An acceleration of 0 would never close the gap to top speed, while 1 closes it in a single
    // frame. An arrival distance of 0 is allowed.
    if (!(c.motion.speed > 0.0f) || c.motion.acceleration <= 0.0f || c.motion.acceleration > 1.0f ||
        c.motion.offset < 0.0f)
        return "motion needs speed > 0, acceleration in (0, 1], offset >= 0";
    if (c.needSelectBubble < 1) return "needSelectBubble must be at least 1";
    if (c.colours < 2 || c.colours > 6) return "colours must be 2..6";
    // Zero popFrames is accepted; the other three values must be above zero.
    if (!(c.popFps > 0.0f) || c.popFrames < 0 || !(c.colliderRadius > 0.0f) || !(c.pictureScale > 0.0f))
        return "bubble values must be positive";
    return "";
}
}  // namespace

bool ReadPresetConfig(const std::string& path, PresetConfig& out, std::string& error) {
    return platform::ReadJsonRecord(
        path, out, error,
        [](const json& j, PresetConfig& c) {
            // The json at() call throws on a missing key, so contains() is asked first and a file
            // may omit a whole section.
            if (j.contains("grid")) {
                const json& g = j.at("grid");
                TakeJson(g, "layout", c.layout);
                TakeJson(g, "rows", c.rows);
                TakeJson(g, "columns", c.columns);
                TakeJson(g, "offsetX", c.offsetX);
                TakeJson(g, "offsetY", c.offsetY);
                // The start position is stored as two plain numbers inside the grid section, not
                // as a nested object.
                TakeJson(g, "startX", c.start.x);
                TakeJson(g, "startY", c.start.y);
            }
            if (j.contains("motion")) {
                const json& m = j.at("motion");
                TakeJson(m, "speed", c.motion.speed);
                TakeJson(m, "acceleration", c.motion.acceleration);
                TakeJson(m, "offset", c.motion.offset);
            }
            // These two keys sit at the top level of the file, outside the sections.
            TakeJson(j, "needSelectBubble", c.needSelectBubble);
            TakeJson(j, "colours", c.colours);
            if (j.contains("bubble")) {
                const json& b = j.at("bubble");
                TakeJson(b, "pictureScale", c.pictureScale);
                TakeJson(b, "colliderRadius", c.colliderRadius);
                TakeJson(b, "popFps", c.popFps);
                TakeJson(b, "popFrames", c.popFrames);
            }
        },
        Check);
}

PresetConfig LoadPresetConfig() {
    return platform::LoadJsonAsset<PresetConfig>("presets.json", ReadPresetConfig, "Presets");
}

}  // namespace bubbles
