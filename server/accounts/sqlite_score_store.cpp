/*
 * Keeps score records in SQLite and reads leaderboards back, running the shared query texts after
 * ForSqlite has adapted them. Open prepares the connection and schema; after that each public call
 * takes the mutex for its whole statement work. The three Find methods differ only in their query
 * and go through FindOne, while Read runs up to two statements under one lock. Column and
 * parameter numbers here must stay in step with the query texts.
 */
#include "accounts/sqlite_score_store.h"

#include <sqlite3.h>

#include "accounts/score_queries.h"
#include "accounts/score_schema.h"

namespace server::accounts {

using platform::SqliteStatement;

namespace {

// How long SQLite retries when another connection holds the file's lock before it gives up with a
// busy error. The store's mutex is held meanwhile, so other callers wait too.
constexpr int kBusyTimeoutMs = 500;

// NULL stays unbound.
void BindDay(SqliteStatement& st, int index, const std::optional<std::string>& day) {
    // SQLite treats an unbound parameter as NULL, which is not the same value as an empty string.
    if (day) st.BindText(index, *day);
}

ScoreRecord ReadRecord(const SqliteStatement& st) {
    ScoreRecord r;
    r.userId = st.ColumnText(0);
    r.matchId = st.ColumnText(1);
    r.mode = st.ColumnText(2);
    // A NULL day stays nullopt, mirroring BindDay, so a record without a day survives the round
    // trip.
    if (st.ColumnType(3) != SQLITE_NULL) r.day = st.ColumnText(3);
    r.score = st.ColumnInt64(4);
    r.finishedAt = st.ColumnText(5);
    r.acceptedMs = st.ColumnInt64(6);
    r.digest = st.ColumnText(7);
    return r;
}

BoardEntry ReadEntry(const SqliteStatement& st) {
    return BoardEntry{st.ColumnInt64(0), st.ColumnText(1), st.ColumnText(2), st.ColumnInt64(3)};
}

// Binds the board's first four parameters.
void BindBoard(SqliteStatement& st, const BoardQuery& q) {
    // Both board queries share parameters 1 to 4; the fifth is the row limit in one and the user
    // id in the other.
    st.BindText(1, q.mode);
    BindDay(st, 2, q.day);
    st.BindInt64(3, q.fromMs);
    st.BindInt64(4, q.toMs);
}

}  // namespace

std::unique_ptr<SqliteScoreStore> SqliteScoreStore::Open(const std::string& path, std::string& error) {
    auto store = std::unique_ptr<SqliteScoreStore>(new SqliteScoreStore());
    if (!store->db_.Open(path, error)) return nullptr;
    // Set before the schema runs, so that creating the tables also waits for a lock held
    // elsewhere.
    sqlite3_busy_timeout(store->db_.Handle(), kBusyTimeoutMs);
    if (!store->db_.Exec(kScoreSchema, error)) return nullptr;
    return store;
}

ScoreInsert SqliteScoreStore::Insert(const ScoreRecord& r) {
    static const std::string sql = ForSqlite(kInsertScore);
    std::lock_guard lock(mutex_);
    // Declared after the lock, so it is destroyed before the mutex is released.
    SqliteStatement st(db_, sql.c_str());
    if (!st.Ok()) return ScoreInsert::Failed;
    st.BindText(1, r.userId);
    st.BindText(2, r.matchId);
    st.BindText(3, r.mode);
    BindDay(st, 4, r.day);
    st.BindInt64(5, r.score);
    st.BindText(6, r.finishedAt);
    st.BindInt64(7, r.acceptedMs);
    st.BindText(8, r.digest);
    const int rc = st.Step();
    if (rc == SQLITE_DONE) return ScoreInsert::Inserted;
    // The low byte of an extended result code is its primary code: SQLITE_CONSTRAINT_UNIQUE is
    // 2067, and 2067 & 0xff gives 19, SQLITE_CONSTRAINT.
    return (rc & 0xff) == SQLITE_CONSTRAINT ? ScoreInsert::Duplicate : ScoreInsert::Failed;
}

std::optional<ScoreRecord> SqliteScoreStore::FindOne(const char* sql, const std::string& first,
                                                     const std::string& second) {
    std::lock_guard lock(mutex_);
    SqliteStatement st(db_, sql);
    if (!st.Ok()) return std::nullopt;
    st.BindText(1, first);
    st.BindText(2, second);
    // A failed step and a missing row both come back as nullopt.
    if (st.Step() != SQLITE_ROW) return std::nullopt;
    return ReadRecord(st);
}

std::optional<ScoreRecord> SqliteScoreStore::FindMatch(const std::string& userId,
                                                       const std::string& matchId) {
    static const std::string sql = ForSqlite(kSelectScoreMatch);
    return FindOne(sql.c_str(), userId, matchId);
}

std::optional<ScoreRecord> SqliteScoreStore::FindGame(const std::string& mode, const std::string& digest) {
    static const std::string sql = ForSqlite(kSelectScoreGame);
    return FindOne(sql.c_str(), mode, digest);
}

std::optional<ScoreRecord> SqliteScoreStore::FindDaily(const std::string& userId, const std::string& day) {
    static const std::string sql = ForSqlite(kSelectScoreDaily);
    return FindOne(sql.c_str(), userId, day);
}

std::optional<Board> SqliteScoreStore::Read(const BoardQuery& q) {
    static const std::string top = ForSqlite(kSelectBoardTop);
    static const std::string place = ForSqlite(kSelectBoardPlace);
    std::lock_guard lock(mutex_);
    Board board;
    {
        SqliteStatement st(db_, top.c_str());
        if (!st.Ok()) return std::nullopt;
        BindBoard(st, q);
        st.BindInt64(5, q.limit);
        int rc;
        while ((rc = st.Step()) == SQLITE_ROW) board.entries.push_back(ReadEntry(st));
        // An error partway drops the rows already read, so a shortened board is never returned as
        // complete.
        if (rc != SQLITE_DONE) return std::nullopt;
    }
    if (q.me) {
        SqliteStatement st(db_, place.c_str());
        if (!st.Ok()) return std::nullopt;
        BindBoard(st, q);
        st.BindText(5, *q.me);
        const int rc = st.Step();
        // No row is not a failure: the board is returned with me left empty.
        if (rc == SQLITE_ROW) {
            board.me = ReadEntry(st);
        } else if (rc != SQLITE_DONE) {
            return std::nullopt;
        }
    }
    return board;
}

}  // namespace server::accounts
