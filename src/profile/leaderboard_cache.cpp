/*
 * Keeps one serialized leaderboard per key in the stored settings. Load treats a missing key,
 * unreadable text or a board that does not fit the query as the same miss, so a caller has one
 * case to handle.
 */
#include "profile/leaderboard_cache.h"

#include "platform/prefs.h"

namespace bubbles {

namespace {

std::string Key(const std::string& accountId, const platform::LeaderboardQuery& query) {
    return accountId + "Leaderboard." + query.mode + "." + query.period;
}

}  // namespace

std::optional<platform::Leaderboard> LeaderboardCache::Load(const std::string& accountId,
                                                            const platform::LeaderboardQuery& query) {
    const std::string key = Key(accountId, query);
    if (!platform::Prefs::HasKey(key)) return std::nullopt;
    auto board = platform::ParseLeaderboard(platform::Prefs::GetString(key));
    if (!board || board->mode != query.mode || board->period != query.period) return std::nullopt;
    // An empty query day accepts a board of any day; otherwise a board from the day before is a
    // miss.
    if (!query.day.empty() && board->day != query.day) return std::nullopt;
    return board;
}

void LeaderboardCache::Store(const std::string& accountId, const platform::LeaderboardQuery& query,
                             const platform::Leaderboard& board) {
    platform::Prefs::SetString(Key(accountId, query), platform::LeaderboardText(board));
}

}  // namespace bubbles
