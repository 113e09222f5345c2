/*
 * Reads the claimed facts out of a replay's JSON text, checking their form but not whether they
 * are true. ReadReplayClaim gives nullopt as soon as a needed field is missing or has the wrong
 * type; fields it does not look up are ignored.
 */
#include "accounts/replay_claim.h"

#include <nlohmann/json.hpp>

#include "accounts/utc_calendar.h"

namespace server::accounts {

using nlohmann::json;

namespace {

bool IsMatchId(const std::string& id) {
    if (id.size() != 32) return false;
    for (const char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// The pointer leads into `j` and lasts only as long as it does, so the values are copied into the
// claim.
const std::string* Text(const json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

}  // namespace

bool KnownMode(const std::string& mode) {
    for (const char* m : {"tap", "tapColumns", "gun", "arcade", "computer", "online", "daily"}) {
        if (mode == m) return true;
    }
    return false;
}

std::optional<ReplayClaim> ReadReplayClaim(const std::string& body) {
    // With exceptions turned off, malformed text yields a discarded value, which the object check
    // refuses.
    const json j = json::parse(body, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    const std::string* format = Text(j, "format");
    if (!format || *format != "bubbles-replay") return std::nullopt;
    const auto version = j.find("formatVersion");
    // Any integer passes; its value is not compared.
    if (version == j.end() || !version->is_number_integer()) return std::nullopt;
    ReplayClaim c;
    const std::string* matchId = Text(j, "matchId");
    const std::string* mode = Text(j, "mode");
    const std::string* finishedAt = Text(j, "finishedAt");
    const std::string* digest = Text(j, "digest");
    if (!matchId || !IsMatchId(*matchId) || !mode || !KnownMode(*mode) || !finishedAt || !digest) {
        return std::nullopt;
    }
    c.matchId = *matchId;
    c.mode = *mode;
    c.finishedAt = *finishedAt;
    c.digest = *digest;
    const auto account = j.find("accountId");
    // The field must be present even when it is null, which leaves the claim's accountId unset.
    if (account == j.end() || !(account->is_null() || account->is_string())) return std::nullopt;
    if (account->is_string()) c.accountId = account->get<std::string>();
    const auto score = j.find("score");
    if (score == j.end() || !score->is_number_integer()) return std::nullopt;
    c.score = score->get<std::int64_t>();
    // A match from the menu has none: options are the command line's boards, bots and scripts.
    const auto options = j.find("options");
    if (options != j.end() && !options->is_object()) return std::nullopt;
    // A missing `options` and an empty object both give false.
    c.ownRules = options != j.end() && !options->empty();
    if (c.mode == "daily") {
        const std::string* day = Text(j, "day");
        // The day is required and checked for daily matches only; in other modes it is ignored. A
        // missing `practice` counts as false.
        if (!day || !UtcDayStart(*day)) return std::nullopt;
        c.day = *day;
        const auto practice = j.find("practice");
        if (practice != j.end() && !practice->is_boolean()) return std::nullopt;
        c.practice = practice != j.end() && practice->get<bool>();
    }
    return c;
}

}  // namespace server::accounts
