/*
 * Saves scores and reads them back, singly or as a ranked board, over one PostgreSQL connection.
 * Insert, FindOne and Read each hold the mutex for a whole transaction and turn exceptions into a
 * logged failure value; the public lookups only choose the query for FindOne. Rows are read by
 * column position, so the shared queries and the two row readers must change together.
 */
#include "accounts/postgres_score_store.h"

#include <iostream>
#include <pqxx/pqxx>

#include "accounts/score_queries.h"
#include "accounts/score_schema.h"

namespace server::accounts {

namespace {

void Report(const std::exception& e) {
    std::string text = e.what();
    for (char& c : text) {
        if (c == '\n' || c == '\t') c = ' ';
    }
    std::cerr << "bubbles-server: scores: postgresql: " << text << "\n";
}

// NULL for no day.
const char* DayParam(const std::optional<std::string>& day) { return day ? day->c_str() : nullptr; }

// Only the day may be NULL; a NULL in another column throws, and FindOne then reports it and
// answers nullopt.
ScoreRecord ReadRecord(const pqxx::row& row) {
    ScoreRecord r;
    r.userId = row[0].as<std::string>();
    r.matchId = row[1].as<std::string>();
    r.mode = row[2].as<std::string>();
    if (!row[3].is_null()) r.day = row[3].as<std::string>();
    r.score = row[4].as<std::int64_t>();
    r.finishedAt = row[5].as<std::string>();
    r.acceptedMs = row[6].as<std::int64_t>();
    r.digest = row[7].as<std::string>();
    return r;
}

BoardEntry ReadEntry(const pqxx::row& row) {
    return BoardEntry{row[0].as<std::int64_t>(), row[1].as<std::string>(), row[2].as<std::string>(),
                      row[3].as<std::int64_t>()};
}

}  // namespace

std::unique_ptr<PostgresScoreStore> PostgresScoreStore::Open(const std::string& address, std::string& error) {
    auto store = std::unique_ptr<PostgresScoreStore>(new PostgresScoreStore());
    try {
        store->db_ = std::make_unique<pqxx::connection>(address);
        pqxx::work w(*store->db_);
        w.exec(kScoreSchema);
        w.commit();
    } catch (const std::exception& e) {
        error = "postgresql: " + std::string(e.what());
        // Only the first line of a message that runs over several is kept.
        if (const auto nl = error.find('\n'); nl != std::string::npos) error.resize(nl);
        return nullptr;
    }
    return store;
}

PostgresScoreStore::~PostgresScoreStore() = default;

ScoreInsert PostgresScoreStore::Insert(const ScoreRecord& r) {
    std::lock_guard lock(mutex_);
    try {
        pqxx::work w(*db_);
        // The day goes as a C string pointing into `r`, which outlives the call; a null pointer is
        // stored as SQL NULL.
        w.exec_params(kInsertScore, r.userId, r.matchId, r.mode, DayParam(r.day), r.score, r.finishedAt,
                      r.acceptedMs, r.digest);
        w.commit();
        return ScoreInsert::Inserted;
    } catch (const pqxx::unique_violation&) {
        // An expected outcome, so it is not logged. This handler must precede the general one,
        // which would answer Failed.
        return ScoreInsert::Duplicate;
    } catch (const std::exception& e) {
        Report(e);
    }
    return ScoreInsert::Failed;
}

std::optional<ScoreRecord> PostgresScoreStore::FindOne(const char* sql, const std::string& first,
                                                       const std::string& second) {
    std::lock_guard lock(mutex_);
    try {
        pqxx::work w(*db_);
        const pqxx::result r = w.exec_params(sql, first, second);
        // The result holds its own rows, so they can still be read after the commit. nullopt
        // stands for no match as well as for a failure.
        w.commit();
        if (r.empty()) return std::nullopt;
        return ReadRecord(r[0]);
    } catch (const std::exception& e) {
        Report(e);
    }
    return std::nullopt;
}

std::optional<ScoreRecord> PostgresScoreStore::FindMatch(const std::string& userId,
                                                         const std::string& matchId) {
    return FindOne(kSelectScoreMatch, userId, matchId);
}

std::optional<ScoreRecord> PostgresScoreStore::FindGame(const std::string& mode, const std::string& digest) {
    return FindOne(kSelectScoreGame, mode, digest);
}

std::optional<ScoreRecord> PostgresScoreStore::FindDaily(const std::string& userId, const std::string& day) {
    return FindOne(kSelectScoreDaily, userId, day);
}

std::optional<Board> PostgresScoreStore::Read(const BoardQuery& q) {
    std::lock_guard lock(mutex_);
    try {
        // One snapshot for the top and the caller's place.
        pqxx::work w(*db_);
        Board board;
        for (const auto& row : w.exec_params(kSelectBoardTop, q.mode, DayParam(q.day), q.fromMs, q.toMs,
                                             static_cast<std::int64_t>(q.limit))) {
            board.entries.push_back(ReadEntry(row));
        }
        // This query gets no limit, so the caller's place does not depend on how many top entries
        // were asked for. Without a matching row `board.me` stays unset.
        if (q.me) {
            const pqxx::result r =
                w.exec_params(kSelectBoardPlace, q.mode, DayParam(q.day), q.fromMs, q.toMs, *q.me);
            if (!r.empty()) board.me = ReadEntry(r[0]);
        }
        w.commit();
        // A board without scores is returned with empty entries; nullopt is left for failures.
        return board;
    } catch (const std::exception& e) {
        Report(e);
    }
    return std::nullopt;
}

}  // namespace server::accounts
