/*
 * Fills the gun game's settings from JSON and rejects values outside their ranges.
 * LoadGunGameConfig names the asset and passes ReadGunGameConfig as its reader, which in turn
 * hands Take and Check to the shared record reader. Take copies values into the record, and Check
 * judges the record as a whole, so limits that compare two fields belong there.
 */
#include "shooter/gungame_config.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/json_file.h"

namespace bubbles {
namespace {
using nlohmann::json;
using platform::TakeJson;

// Throws on a list of any length but two, and the JSON library throws by itself when the value is
// not a list of numbers.
platform::Vec2 PointOf(const json& j) {
    const auto v = j.get<std::vector<float>>();
    if (v.size() != 2) throw std::invalid_argument("a point is [x, y]");
    return {v[0], v[1]};
}

void Take(const json& j, GunGameConfig& c) {
    // Each section is optional: at() throws on a missing key, so contains() is asked first, and an
    // absent section leaves its fields as they were.
    if (j.contains("grid")) {
        const json& g = j.at("grid");
        TakeJson(g, "filledRows", c.filledRows);
        TakeJson(g, "boardRows", c.boardRows);
        TakeJson(g, "columns", c.columns);
        TakeJson(g, "offsetX", c.offsetX);
        TakeJson(g, "offsetY", c.offsetY);
        TakeJson(g, "startX", c.start.x);
        TakeJson(g, "startY", c.start.y);
    }
    TakeJson(j, "colours", c.colours);
    TakeJson(j, "needSelectBubble", c.needSelectBubble);
    if (j.contains("throw")) {
        const json& t = j.at("throw");
        TakeJson(t, "speed", c.speed);
        TakeJson(t, "offset", c.offset);
        TakeJson(t, "mass", c.mass);
        TakeJson(t, "gravityScale", c.gravityScale);
        TakeJson(t, "linearDrag", c.linearDrag);
        TakeJson(t, "friction", c.friction);
        TakeJson(t, "bounciness", c.bounciness);
        TakeJson(t, "minsin", c.minsin);
    }
    if (j.contains("launcher")) c.launcher = PointOf(j.at("launcher"));
    if (j.contains("descent")) {
        const json& d = j.at("descent");
        TakeJson(d, "enabled", c.descent);
        TakeJson(d, "respawnPeriod", c.respawnPeriod);
        TakeJson(d, "createOnce", c.createOnce);
    }
    if (j.contains("preview")) {
        const json& p = j.at("preview");
        TakeJson(p, "deltaTime", c.previewDeltaTime);
        TakeJson(p, "countPoints", c.previewCountPoints);
        TakeJson(p, "dotSpacing", c.previewDotSpacing);
    }
    if (j.contains("idle")) {
        TakeJson(j.at("idle"), "amplitude", c.idleAmplitude);
        TakeJson(j.at("idle"), "halfSwingSec", c.idleHalfSwingSec);
    }
}

// Returns an empty text when the record is accepted, otherwise one message shared by all the
// tests.
std::string Check(const GunGameConfig& c) {
    // Filled rows may equal the board's rows but not exceed them: 12 of 12 passes, 13 of 12 fails.
    // The float tests are written as !(x > 0) because a NaN would slip through x <= 0.
    if (c.filledRows < 0 || c.boardRows < 1 || c.boardRows > 20 || c.filledRows > c.boardRows ||
        c.columns < 1 || c.columns > 20 || !(c.offsetX > 0.0f) || !(c.offsetY > 0.0f) || c.colours < 2 ||
        c.colours > 6 || c.needSelectBubble < 1 || !(c.speed > 0.0f) || !(c.offset > 0.0f) ||
        !(c.mass > 0.0f) || !(c.respawnPeriod > 0.0f) || !(c.previewDeltaTime > 0.0f) ||
        c.previewCountPoints < 2)
        return "a value is out of range (rows 1..20, colours 2..6, positive sizes, speed and times)";
    return "";
}
}  // namespace

bool ReadGunGameConfig(const std::string& path, GunGameConfig& out, std::string& error) {
    return platform::ReadJsonRecord(path, out, error, Take, Check);
}

GunGameConfig LoadGunGameConfig() {
    return platform::LoadJsonAsset<GunGameConfig>("gungame.json", ReadGunGameConfig, "Gun game settings");
}

}  // namespace bubbles
