#pragma once
// Where verified scores are kept and the leaderboards read from. Implementations are safe to call from
// several threads at once.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace server::accounts {

struct ScoreRecord {
    std::string userId;
    std::string matchId;
    std::string mode;
    std::optional<std::string> day;  // "YYYY-MM-DD", only for the daily board
    std::int64_t score = 0;
    std::string finishedAt;  // as the device said, ISO 8601 UTC
    std::int64_t acceptedMs = 0;
    std::string digest;
};

enum class ScoreInsert { Inserted, Duplicate, Failed };

// One board: the scores of `mode` accepted in [fromMs, toMs), or, with `day` given, those of that day's
// board whenever they were accepted. Each account counts with its best score, the earlier of equal bests.
struct BoardQuery {
    std::string mode;
    std::optional<std::string> day;
    std::int64_t fromMs = 0;
    std::int64_t toMs = 0;
    int limit = 100;
    std::optional<std::string> me;  // whose own place is wanted
};

struct BoardEntry {
    std::int64_t rank = 0;
    std::string userId;
    std::string displayName;  // the account's current one
    std::int64_t score = 0;
};

struct Board {
    std::vector<BoardEntry> entries;  // best first, at most the query's limit
    std::optional<BoardEntry> me;     // absent when `me` has no score on this board
};

class ScoreStore {
  public:
    virtual ~ScoreStore() = default;

    // Duplicate (nothing stored) when the account has that match already, the game (mode and digest) is
    // filed already, or the account already has that day's daily score.
    virtual ScoreInsert Insert(const ScoreRecord& record) = 0;
    virtual std::optional<ScoreRecord> FindMatch(const std::string& userId, const std::string& matchId) = 0;
    // The score filed for the game of that mode and digest, by whichever account.
    virtual std::optional<ScoreRecord> FindGame(const std::string& mode, const std::string& digest) = 0;
    // The account's scored attempt at the daily board of `day`.
    virtual std::optional<ScoreRecord> FindDaily(const std::string& userId, const std::string& day) = 0;
    // nullopt when the store failed.
    virtual std::optional<Board> Read(const BoardQuery& query) = 0;
};

}  // namespace server::accounts
