#pragma once
// A leaderboard as the account service sends it (GET /v1/leaderboards): at most 100 rows, best first, and
// the asking player's own place. The reader checks every member, since the answer comes from outside;
// the same text is what the game keeps as its cached copy.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct LeaderboardEntry {
    int rank = 0;
    std::string userId;
    std::string displayName;
    std::int64_t score = 0;
};

struct LeaderboardPlace {
    int rank = 0;
    std::int64_t score = 0;
};

struct Leaderboard {
    static constexpr std::size_t kMaxEntries = 100;
    std::string mode;
    std::string period;  // "all", "week" or "day"
    std::string day;     // "YYYY-MM-DD" for the daily board, else empty
    std::vector<LeaderboardEntry> entries;
    std::optional<LeaderboardPlace> me;
};

// The board in `text`, or nullopt when it is not one: a JSON object with string `mode` and `period`, an
// `entries` array of at most kMaxEntries rows (positive rank, string userId and displayName, integer
// score, display names in valid UTF-8) and `me` null or a row of rank and score. Display names longer
// than 32 code points are cut to 32.
std::optional<Leaderboard> ParseLeaderboard(const std::string& text);
// The same members back as JSON text (what ParseLeaderboard reads).
std::string LeaderboardText(const Leaderboard& board);

}  // namespace platform
