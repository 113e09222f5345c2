#pragma once
// The account and score stores on one SQLite file or one PostgreSQL database, for the score tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "accounts/postgres_account_store.h"
#include "accounts/postgres_score_store.h"
#include "accounts/sqlite_account_store.h"
#include "accounts/sqlite_score_store.h"
#include "postgres_process.h"

namespace testing_support {

enum class StoreKind { Sqlite, Postgres };

inline std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}

// Where one test keeps its stores: a fresh folder or a fresh database of a server shared by the suite.
class ScoreStorePlace {
  public:
    // Skips the test when PostgreSQL is asked for and not installed.
    void SetUp(StoreKind kind) {
        kind_ = kind;
        if (kind == StoreKind::Postgres) {
            if (!PostgresInstalled()) GTEST_SKIP() << "PostgreSQL is not installed";
            if (!postgres()) postgres() = std::make_unique<PostgresProcess>();
            ASSERT_TRUE(postgres()->ready()) << postgres()->error();
            database_ = postgres()->CreateDatabase();
            ASSERT_FALSE(database_.empty()) << postgres()->error();
        }
        dir_ = std::filesystem::temp_directory_path() /
               ("bubbles-scores-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~ScoreStorePlace() {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    static void StopServer() { postgres().reset(); }

    std::unique_ptr<server::accounts::AccountStore> Accounts() {
        std::string error;
        std::unique_ptr<server::accounts::AccountStore> s;
        if (kind_ == StoreKind::Postgres) {
            s = server::accounts::PostgresAccountStore::Open(database_, error);
        } else {
            s = server::accounts::SqliteAccountStore::Open(File(), error);
        }
        EXPECT_TRUE(s) << error;
        return s;
    }
    // After Accounts(): the scores refer to its users.
    std::unique_ptr<server::accounts::ScoreStore> Scores() {
        std::string error;
        std::unique_ptr<server::accounts::ScoreStore> s;
        if (kind_ == StoreKind::Postgres) {
            s = server::accounts::PostgresScoreStore::Open(database_, error);
        } else {
            s = server::accounts::SqliteScoreStore::Open(File(), error);
        }
        EXPECT_TRUE(s) << error;
        return s;
    }
    const std::filesystem::path& dir() const { return dir_; }

  private:
    std::string File() const { return (dir_ / "accounts.db").string(); }
    static std::unique_ptr<PostgresProcess>& postgres() {
        static std::unique_ptr<PostgresProcess> server;
        return server;
    }

    StoreKind kind_ = StoreKind::Sqlite;
    std::filesystem::path dir_;
    std::string database_;
};

}  // namespace testing_support
