/*
 * Writes a recorded match as JSON text and reads it back under strict checks. ReplayToText leaves
 * out several optional fields when they are unset, and ParseReplay accepts their absence. Reading
 * goes from ParseReplay, which limits the size and catches type errors, to ParseChecked for the
 * fields, input and landings, and then to ParseRoomTraffic for online matches. Parse functions
 * return an error message, or an empty string on success. The writer and reader share the kind
 * names and the entry layouts, so a change to one side needs the same change on the other. Helpers
 * for seeds, ids, timestamps and hashes complete it.
 */
#include "match/replay/replay_file.h"

#include <sodium.h>

#include <array>
#include <chrono>
#include <ctime>
#include <map>

namespace bubbles {
namespace {

using Kind = platform::InputEvent::Kind;

// The one table for both directions: the writer looks up by kind with at(), which throws for a
// kind without an entry, and the reader searches by name. A new kind needs a unique name here, and
// changing a name makes replays already written with it unreadable.
const std::map<Kind, std::string>& KindNames() {
    static const std::map<Kind, std::string> names = {{Kind::MouseDown, "md"},     {Kind::MouseUp, "mu"},
                                                      {Kind::MouseMove, "mm"},     {Kind::TouchBegan, "tb"},
                                                      {Kind::TouchMoved, "tm"},    {Kind::TouchEnded, "te"},
                                                      {Kind::TouchCanceled, "tc"}, {Kind::KeyDown, "kd"},
                                                      {Kind::KeyUp, "ku"},         {Kind::Text, "tx"}};
    return names;
}

bool IsTouch(Kind k) {
    return k == Kind::TouchBegan || k == Kind::TouchMoved || k == Kind::TouchEnded ||
           k == Kind::TouchCanceled;
}
bool IsKey(Kind k) { return k == Kind::KeyDown || k == Kind::KeyUp; }

// [frame, kind, ...]: mouse x, y, button; touch x, y, device, finger; key code, repeat; text.
nlohmann::ordered_json InputToJson(const ReplayInput& in) {
    const platform::InputEvent& e = in.event;
    nlohmann::ordered_json a = nlohmann::ordered_json::array({in.frame, KindNames().at(e.kind)});
    if (e.kind == Kind::Text) {
        a.push_back(e.text);
    } else if (IsKey(e.kind)) {
        a.push_back(static_cast<int>(e.key));
        a.push_back(e.repeat ? 1 : 0);
    } else {
        // Mouse and touch events both start with the position; what follows it depends on the
        // kind.
        a.push_back(e.pos.x);
        a.push_back(e.pos.y);
        if (IsTouch(e.kind)) {
            a.push_back(e.device);
            a.push_back(e.finger);
        } else if (e.kind != Kind::MouseMove) {
            a.push_back(e.button);
        }
    }
    return a;
}

// Returns false at the first mismatch and may leave out partly filled, so the caller passes a
// fresh entry and drops it on failure. For example, [12, "md", 3.5, 8, 0] is button 0 pressed at
// (3.5, 8) in frame 12.
bool JsonToInput(const nlohmann::json& a, ReplayInput& out) {
    // The size is tested before the elements are indexed. Three is the shortest valid entry, a
    // text event.
    if (!a.is_array() || a.size() < 3 || !a[0].is_number_unsigned() || !a[1].is_string()) return false;
    out.frame = a[0].get<std::uint64_t>();
    const std::string kind = a[1].get<std::string>();
    bool known = false;
    for (const auto& [k, name] : KindNames())
        if (name == kind) {
            out.event.kind = k;
            known = true;
        }
    if (!known) return false;
    platform::InputEvent& e = out.event;
    // Tests the bounds first, so it can be asked about an index the entry does not have.
    auto isNum = [&](std::size_t i) { return a.size() > i && a[i].is_number(); };
    if (e.kind == Kind::Text) {
        if (a.size() != 3 || !a[2].is_string()) return false;
        e.text = a[2].get<std::string>();
        // The limit counts bytes, not characters, so text outside ASCII reaches it sooner.
        return !e.text.empty() && e.text.size() <= 64;
    }
    if (IsKey(e.kind)) {
        if (a.size() != 4 || !a[2].is_number_integer() || !isNum(3)) return false;
        const int code = a[2].get<int>();
        // Checked before the cast, so the key is a code strictly between 0 and Count.
        if (code <= 0 || code >= static_cast<int>(platform::KeyCode::Count)) return false;
        e.key = static_cast<platform::KeyCode>(code);
        e.repeat = a[3].get<int>() != 0;
        return true;
    }
    // The size must match exactly: 6 for a touch, 4 for a mouse move, 5 for a mouse button. Extra
    // elements are refused, as missing ones are.
    const std::size_t size = IsTouch(e.kind) ? 6 : e.kind == Kind::MouseMove ? 4 : 5;
    if (a.size() != size || !isNum(2) || !isNum(3)) return false;
    e.pos = {a[2].get<float>(), a[3].get<float>()};
    if (IsTouch(e.kind)) {
        if (!a[4].is_number_integer() || !a[5].is_number_integer()) return false;
        e.device = a[4].get<std::int64_t>();
        e.finger = a[5].get<std::int64_t>();
    } else if (e.kind != Kind::MouseMove) {
        if (!a[4].is_number_integer()) return false;
        e.button = a[4].get<int>();
        if (e.button < 0 || e.button > 2) return false;
    }
    return true;
}

bool IsLowerHex(const std::string& s, std::size_t length) {
    if (s.size() != length) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Checks the shape only, digits with dashes at positions 4 and 7, not whether the month and day
// exist.
bool IsDay(const std::string& s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

}  // namespace

// Gives each scene build of a run its own seed. Build 0 keeps runSeed itself. The unsigned
// arithmetic wraps modulo 2^64, and because the multiplier is odd, two different builds of the
// same run never share a seed. Changing the constant changes the seed of every build but 0.
std::uint64_t MatchSeed(std::uint64_t runSeed, int sceneBuild) {
    return runSeed + static_cast<std::uint64_t>(sceneBuild) * 0xD1B54A32D192ED03ull;
}

// An unknown scene gives an empty string, which ParseChecked refuses.
std::string ModeOfScene(const std::string& scene) {
    static const std::map<std::string, std::string> modes = {
        {"TapGame", "tap"},     {"TapGameColumns", "tapColumns"}, {"GunGame", "gun"}, {"Arcade", "arcade"},
        {"AiGame", "computer"}, {"OnlineGame", "online"},         {"Daily", "daily"}};
    const auto it = modes.find(scene);
    return it == modes.end() ? std::string() : it->second;
}

std::string ReplayToText(const Replay& r) {
    nlohmann::ordered_json j;
    j["format"] = "bubbles-replay";
    j["formatVersion"] = kReplayFormatVersion;
    j["gameVersion"] = r.gameVersion;
    j["matchId"] = r.matchId;
    // Written even without an account, as null; the reader takes null and an absent key alike.
    j["accountId"] = r.accountId ? nlohmann::ordered_json(*r.accountId) : nlohmann::ordered_json(nullptr);
    j["mode"] = r.mode;
    if (r.day) j["day"] = *r.day;
    j["seed"] = r.seed;
    j["score"] = r.score;
    j["finishedAt"] = r.finishedAt;
    j["digest"] = r.digest;
    j["scene"] = r.scene;
    j["sceneBuild"] = r.sceneBuild;
    if (!r.randomState.empty()) j["randomState"] = r.randomState;
    j["options"] = r.options;
    j["settings"] = r.settings;
    if (r.practice) j["practice"] = true;
    j["frames"] = r.frames;
    nlohmann::ordered_json input = nlohmann::ordered_json::array();
    for (const ReplayInput& in : r.input) input.push_back(InputToJson(in));
    j["input"] = std::move(input);
    if (!r.landings.empty()) {
        nlohmann::ordered_json landings = nlohmann::ordered_json::array();
        for (const ReplayLanding& l : r.landings) {
            nlohmann::ordered_json entry = {l.column, l.row, l.kind};
            // The reader tells these entries apart by position, so "top" can only follow a frame.
            // Column 2, row 7, kind 1 pinned in frame 340 becomes [2, 7, 1, 340, "top"]; without a
            // frame it is just [2, 7, 1].
            if (l.frame > 0) entry.push_back(l.frame);
            if (l.frame > 0 && l.pinned) entry.push_back("top");
            landings.push_back(std::move(entry));
        }
        j["landings"] = std::move(landings);
    }
    // With a room, both lists are written even when empty, because the reader then requires both.
    if (r.room) {
        j["room"] = RoomToJson(*r.room);
        nlohmann::ordered_json messages = nlohmann::ordered_json::array();
        for (const ReplayMessage& m : r.messages) messages.push_back(MessageToJson(m));
        j["messages"] = std::move(messages);
        nlohmann::ordered_json sent = nlohmann::ordered_json::array();
        for (const ReplaySend& m : r.sent) sent.push_back(SendToJson(m));
        j["sent"] = std::move(sent);
    }
    return j.dump();
}

namespace {
// Declared ahead so that ParseReplay can wrap it in its exception handler.
std::string ParseChecked(const std::string& text, Replay& out);

// An online replay's room, messages and sends, each list in frame order within the match.
std::string ParseRoomTraffic(const nlohmann::json& j, Replay& r) {
    // An online replay without its room is still one (the verifier refuses its mode); playing needs it.
    if (!j.contains("room")) return {};
    if (r.mode != "online") return "\"room\" belongs to online replays only";
    ReplayRoom room;
    if (std::string err = JsonToRoom(j["room"], room); !err.empty()) return err;
    r.room = std::move(room);
    // Presence is tested first because operator[] on a const JSON object requires the key to
    // exist.
    for (const char* key : {"messages", "sent"})
        if (!j.contains(key) || !j[key].is_array()) return std::string("\"") + key + "\" is not a list";
    std::uint64_t last = 0;
    for (const auto& a : j["messages"]) {
        ReplayMessage m;
        if (!JsonToMessage(a, m)) return "a message entry is malformed: " + a.dump().substr(0, 80);
        // Relies on r.frames being read already. Several messages may share a frame: in a match of
        // 100 frames, 5, 5, 9 passes, while 9 then 5, or 101, is refused.
        if (m.frame < last || m.frame == 0 || m.frame > r.frames)
            return "message frames are out of order or beyond the match";
        last = m.frame;
        r.messages.push_back(std::move(m));
    }
    // The sends have their own order, independent of the messages, so the check starts again.
    last = 0;
    for (const auto& a : j["sent"]) {
        ReplaySend s;
        if (!JsonToSend(a, s)) return "a sent entry is malformed: " + a.dump().substr(0, 80);
        if (s.frame < last || s.frame == 0 || s.frame > r.frames)
            return "sent frames are out of order or beyond the match";
        last = s.frame;
        r.sent.push_back(std::move(s));
    }
    return {};
}
}  // namespace

// Returns an empty string on success, otherwise the reason for the refusal. The size is tested
// before parsing, so an oversized text costs no parsing work. On a refusal out keeps its old
// contents.
std::string ParseReplay(const std::string& text, Replay& out) {
    if (text.size() > kMaxReplayBytes) return "the replay is larger than 256 KiB";
    // A field of an unexpected type anywhere is a malformed replay, not a failure of the reader.
    try {
        return ParseChecked(text, out);
    } catch (const nlohmann::json::exception& e) {
        return std::string("a field has the wrong type: ") + e.what();
    }
}

namespace {
std::string ParseChecked(const std::string& text, Replay& out) {
    // With exceptions turned off, bad syntax yields a discarded value instead of a throw.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return "not a JSON object";
    // An absent format falls back to an empty string and is refused; one of another type throws
    // and is reported by ParseReplay.
    if (j.value("format", "") != "bubbles-replay") return "not a bubbles replay (\"format\")";
    if (!j.contains("formatVersion") || !j["formatVersion"].is_number_integer())
        return "\"formatVersion\" is missing";
    // Only the exact version is read; there is no conversion, so raising the constant refuses
    // replays written before.
    if (j["formatVersion"].get<int>() != kReplayFormatVersion)
        return "replay format version " + j["formatVersion"].dump() + " is not " +
               std::to_string(kReplayFormatVersion);
    auto str = [&](const char* key, std::string& into) {
        if (!j.contains(key) || !j[key].is_string()) return false;
        into = j[key].get<std::string>();
        return true;
    };
    Replay r;
    for (auto [key, into] : {std::pair{"gameVersion", &r.gameVersion}, std::pair{"matchId", &r.matchId},
                             std::pair{"mode", &r.mode}, std::pair{"scene", &r.scene},
                             std::pair{"finishedAt", &r.finishedAt}, std::pair{"digest", &r.digest}})
        if (!str(key, *into)) return std::string("\"") + key + "\" is missing or not a string";
    if (!IsLowerHex(r.matchId, 32)) return "\"matchId\" is not 32 lowercase hex digits";
    // The empty test matters: an unknown scene has an empty mode, which would otherwise match a
    // replay whose mode is empty too.
    if (ModeOfScene(r.scene).empty() || ModeOfScene(r.scene) != r.mode)
        return "\"scene\" " + r.scene + " does not play mode " + r.mode;
    if (j.contains("accountId") && !j["accountId"].is_null()) {
        if (!j["accountId"].is_string()) return "\"accountId\" is neither a string nor null";
        r.accountId = j["accountId"].get<std::string>();
    }
    if (j.contains("day")) {
        if (!j["day"].is_string() || !IsDay(j["day"].get<std::string>())) return "\"day\" is not YYYY-MM-DD";
        r.day = j["day"].get<std::string>();
    }
    // Works both ways: a daily replay must have a day, and a replay of another mode must not.
    if ((r.mode == "daily") != r.day.has_value()) return "\"day\" belongs to daily replays only";
    // Negative and fractional numbers are refused here. The frame count has to be read before the
    // input, landings and room traffic, which are checked against it.
    for (auto [key, into] : {std::pair{"seed", &r.seed}, std::pair{"frames", &r.frames}}) {
        if (!j.contains(key) || !j[key].is_number_unsigned())
            return std::string("\"") + key + "\" is missing";
        *into = j[key].get<std::uint64_t>();
    }
    if (!j.contains("score") || !j["score"].is_number_integer()) return "\"score\" is missing";
    r.score = j["score"].get<long long>();
    // Compared at 64 bits before the narrowing below, so the value is known to fit an int.
    if (!j.contains("sceneBuild") || !j["sceneBuild"].is_number_unsigned() ||
        j["sceneBuild"].get<std::uint64_t>() > 1000000)
        return "\"sceneBuild\" is missing";
    r.sceneBuild = j["sceneBuild"].get<int>();
    if (j.contains("randomState")) {
        if (!j["randomState"].is_string()) return "\"randomState\" is not a string";
        r.randomState = j["randomState"].get<std::string>();
    }
    for (auto [key, into] : {std::pair{"options", &r.options}, std::pair{"settings", &r.settings}}) {
        if (!j.contains(key) || !j[key].is_object()) return std::string("\"") + key + "\" is not an object";
        *into = j[key];
    }
    // Absent means false; a value that is not a boolean throws and is reported by ParseReplay.
    r.practice = j.value("practice", false);
    if (!j.contains("input") || !j["input"].is_array()) return "\"input\" is not a list";
    std::uint64_t last = 0;
    for (const auto& a : j["input"]) {
        ReplayInput in;
        if (!JsonToInput(a, in)) return "an input entry is malformed: " + a.dump().substr(0, 80);
        // Frames count from 1 up to and including r.frames. Equal neighbours are allowed, since
        // one frame can hold several events.
        if (in.frame < last || in.frame == 0 || in.frame > r.frames)
            return "input frames are out of order or beyond the match";
        last = in.frame;
        r.input.push_back(std::move(in));
    }
    if (j.contains("landings")) {
        if (!j["landings"].is_array()) return "\"landings\" is not a list";
        for (const auto& l : j["landings"]) {
            if (!l.is_array() || l.size() < 3 || l.size() > 5 || !l[0].is_number_integer() ||
                !l[1].is_number_integer() || !l[2].is_number_integer())
                return "a landing is not [column, row, kind], [column, row, kind, frame] or [..., \"top\"]";
            ReplayLanding landing{l[0].get<int>(), l[1].get<int>(), l[2].get<int>()};
            // An entry of five also passes through the frame check below, so a pinned landing
            // always has a valid frame.
            if (l.size() == 5) {
                if (l[4] != "top") return "a landing's fifth entry is not \"top\"";
                landing.pinned = true;
            }
            // Landings are held within the match but, unlike input, need not be in frame order.
            if (l.size() >= 4) {
                if (!l[3].is_number_unsigned() || l[3].get<std::uint64_t>() == 0 ||
                    l[3].get<std::uint64_t>() > r.frames)
                    return "a landing's frame is not within the match";
                landing.frame = l[3].get<std::uint64_t>();
            }
            r.landings.push_back(landing);
        }
    }
    // Comes last because it uses the mode and the frame count read above.
    if (std::string err = ParseRoomTraffic(j, r); !err.empty()) return err;
    // The only write to out, made once every check has passed.
    out = std::move(r);
    return {};
}
}  // namespace

// Makes 16 random bytes into 32 lowercase hex digits, the form ParseChecked demands of matchId.
// Returns an empty string when the library cannot start, so callers need to test for it.
std::string NewMatchId() {
    // Repeated calls are fine: sodium_init returns 1 when it has already run, and only a negative
    // result is a failure.
    if (sodium_init() < 0) return {};
    std::array<unsigned char, 16> raw{};
    randombytes_buf(raw.data(), raw.size());
    static const char* const kHex = "0123456789abcdef";
    std::string id;
    for (unsigned char b : raw) {
        // High half first, so the byte 0xAF becomes "af".
        id += kHex[b >> 4];
        id += kHex[b & 15];
    }
    return id;
}

std::string UtcTimestampNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    // Fills the local tm rather than the shared buffer gmtime uses, and gives UTC, which the Z in
    // the format states.
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// Hashes the raw bytes, zeros included, into 64 lowercase hex digits. Empty input is valid and has
// a digest of its own.
std::string Sha256Hex(const std::string& data) {
    std::array<unsigned char, crypto_hash_sha256_BYTES> hash{};
    crypto_hash_sha256(hash.data(), reinterpret_cast<const unsigned char*>(data.data()), data.size());
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    for (unsigned char b : hash) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

}  // namespace bubbles
