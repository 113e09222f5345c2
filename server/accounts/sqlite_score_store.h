#pragma once
// The scores on the accounts' SQLite file, over a connection of their own so that reading a board
// never waits for a sign-in's statements.
#include <memory>
#include <mutex>
#include <string>

#include "accounts/score_store.h"
#include "platform/sqlite_db.h"

namespace server::accounts {

class SqliteScoreStore final : public ScoreStore {
  public:
    // Opens the file the account store made (its users table must exist) and adds the scores table;
    // nullptr with a reason on failure.
    static std::unique_ptr<SqliteScoreStore> Open(const std::string& path, std::string& error);

    ScoreInsert Insert(const ScoreRecord& record) override;
    std::optional<ScoreRecord> FindMatch(const std::string& userId, const std::string& matchId) override;
    std::optional<ScoreRecord> FindGame(const std::string& mode, const std::string& digest) override;
    std::optional<ScoreRecord> FindDaily(const std::string& userId, const std::string& day) override;
    std::optional<Board> Read(const BoardQuery& query) override;

  private:
    std::optional<ScoreRecord> FindOne(const char* sql, const std::string& first, const std::string& second);

    std::mutex mutex_;  // one connection, one statement at a time
    platform::SqliteDb db_;
};

}  // namespace server::accounts
