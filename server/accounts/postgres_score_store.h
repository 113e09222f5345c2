#pragma once
// The scores on the accounts' PostgreSQL database, over a connection of their own.
#include <memory>
#include <mutex>
#include <pqxx/connection>
#include <string>

#include "accounts/score_store.h"

namespace server::accounts {

class PostgresScoreStore final : public ScoreStore {
  public:
    // Connects to the database the account store uses (its users table must exist) and adds the scores
    // table; nullptr with a reason on failure.
    static std::unique_ptr<PostgresScoreStore> Open(const std::string& address, std::string& error);
    ~PostgresScoreStore() override;

    ScoreInsert Insert(const ScoreRecord& record) override;
    std::optional<ScoreRecord> FindMatch(const std::string& userId, const std::string& matchId) override;
    std::optional<ScoreRecord> FindGame(const std::string& mode, const std::string& digest) override;
    std::optional<ScoreRecord> FindDaily(const std::string& userId, const std::string& day) override;
    std::optional<Board> Read(const BoardQuery& query) override;

  private:
    PostgresScoreStore() = default;
    std::optional<ScoreRecord> FindOne(const char* sql, const std::string& first, const std::string& second);

    std::mutex mutex_;  // one connection, one transaction at a time
    std::unique_ptr<pqxx::connection> db_;
};

}  // namespace server::accounts
