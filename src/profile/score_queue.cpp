/*
 * Keeps finished replays in the stored settings as a list of match ids plus one text entry per
 * match, and reads from a replay the members needed to queue it. Add and Remove load the whole
 * list, change it and write it back. They order their writes so that an interruption between them
 * leaves at worst a text no list names, not a listed match without its text.
 */
#include "profile/score_queue.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/prefs.h"

namespace bubbles {

using nlohmann::json;
using platform::Prefs;

namespace {

std::string ListKey(const std::string& accountId) { return accountId + "ScoreQueue"; }
std::string ReplayKey(const std::string& accountId, const std::string& matchId) {
    return accountId + "ScoreQueue." + matchId;
}

// Uppercase digits are refused, so one match cannot be queued under two spellings of its id.
bool IsMatchId(const std::string& id) {
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace

std::optional<ReplayIdentity> ReadReplayIdentity(const std::string& replayText) {
    const json j = json::parse(replayText, nullptr, false);
    // Text that does not parse gives a discarded value, which is not an object either, so this
    // test covers both cases.
    if (!j.is_object()) return std::nullopt;
    const auto format = j.find("format");
    if (format == j.end() || *format != "bubbles-replay") return std::nullopt;
    ReplayIdentity r;
    const auto match = j.find("matchId");
    if (match == j.end() || !match->is_string() || !IsMatchId(match->get<std::string>())) return std::nullopt;
    r.matchId = match->get<std::string>();
    const auto account = j.find("accountId");
    // The member must be present: null means a guest and leaves accountId empty, while a missing
    // member or a number rejects the replay.
    if (account == j.end() || !(account->is_null() || account->is_string())) return std::nullopt;
    if (account->is_string()) r.accountId = account->get<std::string>();
    const auto mode = j.find("mode");
    const auto score = j.find("score");
    // A score written as 12.0 is a float in JSON and is refused.
    if (mode == j.end() || !mode->is_string() || score == j.end() || !score->is_number_integer())
        return std::nullopt;
    r.mode = mode->get<std::string>();
    r.score = score->get<long long>();
    const auto options = j.find("options");
    if (options != j.end() && !options->is_object()) return std::nullopt;
    // Absent options and an empty object both mean the usual rules; a single member of any kind
    // sets the flag.
    r.ownRules = options != j.end() && !options->empty();
    return r;
}

std::vector<std::string> ScoreQueue::MatchIds(const std::string& accountId) {
    std::vector<std::string> ids;
    // A missing list reads as "[]", and a damaged one gives no ids instead of an exception.
    const json list = json::parse(Prefs::GetString(ListKey(accountId), "[]"), nullptr, false);
    if (!list.is_array()) return ids;
    // Malformed entries are passed over here and so vanish from the stored list the next time Add
    // or Remove writes it.
    for (const json& id : list)
        if (id.is_string() && IsMatchId(id.get<std::string>())) ids.push_back(id.get<std::string>());
    return ids;
}

std::optional<std::string> ScoreQueue::Replay(const std::string& accountId, const std::string& matchId) {
    const std::string key = ReplayKey(accountId, matchId);
    if (!Prefs::HasKey(key)) return std::nullopt;
    return Prefs::GetString(key);
}

void ScoreQueue::Add(const std::string& accountId, const std::string& matchId,
                     const std::string& replayText) {
    std::vector<std::string> ids = MatchIds(accountId);
    if (std::find(ids.begin(), ids.end(), matchId) != ids.end()) return;
    // The text goes first: if the game stops before StoreIds, the match is not listed and a later
    // Add of the same id simply writes it again.
    Prefs::SetString(ReplayKey(accountId, matchId), replayText);
    ids.push_back(matchId);
    StoreIds(accountId, ids);
}

void ScoreQueue::Remove(const std::string& accountId, const std::string& matchId) {
    std::vector<std::string> ids = MatchIds(accountId);
    const auto it = std::find(ids.begin(), ids.end(), matchId);
    if (it != ids.end()) {
        ids.erase(it);
        StoreIds(accountId, ids);
    }
    // Runs even when the list does not name the match, which clears a text left behind by an
    // interrupted Add or Remove.
    Prefs::DeleteKey(ReplayKey(accountId, matchId));
}

void ScoreQueue::StoreIds(const std::string& accountId, const std::vector<std::string>& ids) {
    // An empty queue leaves no key behind; MatchIds reads the missing key as an empty list.
    if (ids.empty()) return Prefs::DeleteKey(ListKey(accountId));
    Prefs::SetString(ListKey(accountId), json(ids).dump());
}

}  // namespace bubbles
