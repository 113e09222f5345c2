/*
 * Turns the text of a leaderboard answer into a checked Leaderboard and back. Parsing is all or
 * nothing: a required member that is absent or of the wrong type ends it with nullopt, so no
 * caller sees half a board. Small readers take one member each and write their output just when
 * they return true. Members the reader does not know are ignored.
 */
#include "net/leaderboard.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "net/wire/room_protocol.h"
#include "platform/utf8.h"

namespace platform {

using nlohmann::json;

namespace {

// The service allows 32 code points; an older or other server may send more.
constexpr std::size_t kMaxNameCodePoints = 32;

bool ReadRank(const json& j, int& rank) {
    const auto it = j.find("rank");
    if (it == j.end() || !it->is_number_integer()) return false;
    // An unsigned value past the int64 range turns negative here and so fails the check for ranks
    // below 1.
    const auto v = it->get<std::int64_t>();
    if (v < 1 || v > std::numeric_limits<int>::max()) return false;
    rank = static_cast<int>(v);
    return true;
}

bool ReadScore(const json& j, std::int64_t& score) {
    const auto it = j.find("score");
    if (it == j.end() || !it->is_number_integer()) return false;
    // The JSON library keeps a non-negative number as unsigned, so 9223372036854775808 would read
    // as a negative score; it is refused. Scores that really are negative pass.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max())
        return false;
    score = it->get<std::int64_t>();
    return true;
}

bool ReadString(const json& j, const char* name, std::string& out) {
    const auto it = j.find(name);
    if (it == j.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

}  // namespace

std::optional<Leaderboard> ParseLeaderboard(const std::string& text) {
    // With exceptions off, broken or empty text gives a discarded value, which is no object and
    // fails the next check.
    const json j = json::parse(text, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    Leaderboard board;
    if (!ReadString(j, "mode", board.mode) || !ReadString(j, "period", board.period)) return std::nullopt;
    // An absent or null day leaves the string empty; a day of another type refuses the board.
    if (j.contains("day") && !j["day"].is_null() && !ReadString(j, "day", board.day)) return std::nullopt;
    const auto entries = j.find("entries");
    if (entries == j.end() || !entries->is_array() || entries->size() > Leaderboard::kMaxEntries)
        return std::nullopt;
    for (const json& row : *entries) {
        if (!row.is_object()) return std::nullopt;
        LeaderboardEntry e;
        if (!ReadRank(row, e.rank) || !ReadScore(row, e.score) || !ReadString(row, "userId", e.userId) ||
            !ReadString(row, "displayName", e.displayName))
            return std::nullopt;
        // Comes before the length check, since counting and cutting by code points need
        // well-formed text.
        if (!net::IsValidUtf8(e.displayName)) return std::nullopt;
        if (Utf8Length(e.displayName) > kMaxNameCodePoints)
            e.displayName = Utf8Prefix(e.displayName, kMaxNameCodePoints);
        board.entries.push_back(std::move(e));
    }
    const auto me = j.find("me");
    // No place is a valid answer, but a malformed one refuses the whole board.
    if (me != j.end() && !me->is_null()) {
        LeaderboardPlace place;
        if (!me->is_object() || !ReadRank(*me, place.rank) || !ReadScore(*me, place.score))
            return std::nullopt;
        board.me = place;
    }
    return board;
}

std::string LeaderboardText(const Leaderboard& board) {
    json j = {{"mode", board.mode}, {"period", board.period}, {"entries", json::array()}};
    // Left out when empty; the parser then gives the empty string back.
    if (!board.day.empty()) j["day"] = board.day;
    for (const auto& e : board.entries)
        j["entries"].push_back(
            {{"rank", e.rank}, {"userId", e.userId}, {"displayName", e.displayName}, {"score", e.score}});
    j["me"] = board.me ? json{{"rank", board.me->rank}, {"score", board.me->score}} : json(nullptr);
    return j.dump();
}

}  // namespace platform
