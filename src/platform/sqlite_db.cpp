/*
 * Opens SQLite files, runs statements on them and tells damaged files from other failures.
 * OpenUntrustedFile calls Open, which arms the time limit before its first read, then looks for a
 * foreign schema, lets the caller load the data and runs the integrity check. SqliteStatement
 * prepares on the same connection, so its steps fall under the same deadline through Progress.
 * After a failed Open the connection is gone, and closedCode_ carries its result code on to
 * LastErrorCode.
 */
#include "platform/sqlite_db.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace platform {

SqliteDb::~SqliteDb() { Close(); }

bool SqliteDb::Open(const std::string& path, std::string& error, const Options& options) {
    Close();
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
        if (ec) {
            error = "cannot create folder " + parent.string() + ": " + ec.message();
            return false;
        }
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually hands back a connection even when opening fails, so its message and code are
    // read before it is closed. It is null only when memory ran out.
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        // The low byte is the primary code: an extended 266 (SQLITE_IOERR_READ) becomes 10
        // (SQLITE_IOERR).
        closedCode_ = (db ? sqlite3_errcode(db) : rc) & 0xff;
        sqlite3_close(db);
        return false;
    }
    db_ = db;
    closedCode_ = 0;
    sqlite3_busy_timeout(db_, 2000);
    LimitTime(options.timeLimit);
    // SQLite calls Progress about every 1000 virtual machine instructions. It is given this
    // object's address, so the object must stay in place while the connection is open.
    sqlite3_progress_handler(db_, 1000, &SqliteDb::Progress, this);
    // No writes to the schema's own tables, and nothing in the schema (views, triggers, defaults) may
    // call a function with side effects.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    if (options.untrustedFile) {
        sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    }
    // sqlite3_open_v2 is lazy; the journal pragma is the first real read, so a directory or a
    // file that is not a database fails here.
    if (!Exec("PRAGMA trusted_schema=OFF", error) || !Exec("PRAGMA journal_mode=WAL", error) ||
        !Exec("PRAGMA synchronous=FULL", error)) {
        // Read before Close, which drops the connection and resets closedCode_ to 0.
        const int code = LastErrorCode();
        Close();
        closedCode_ = code;
        return false;
    }
    return true;
}

// A budget of 0 or less sets the farthest time there is, so Progress does not interrupt.
void SqliteDb::LimitTime(std::chrono::milliseconds budget) {
    deadline_ = budget.count() > 0 ? std::chrono::steady_clock::now() + budget
                                   : std::chrono::steady_clock::time_point::max();
}

// A non-zero return makes SQLite abandon the running statement with SQLITE_INTERRUPT.
int SqliteDb::Progress(void* self) {
    return std::chrono::steady_clock::now() > static_cast<SqliteDb*>(self)->deadline_ ? 1 : 0;
}

void SqliteDb::Close() {
    // Leaving early keeps the code of a failed Open readable.
    if (!db_) return;
    closedCode_ = 0;
    // The v2 form lets statements outlive the call: SQLite frees the connection once the last one
    // is finalized.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

std::string SqliteDb::LastError() const { return db_ ? sqlite3_errmsg(db_) : "database is not open"; }

int SqliteDb::LastErrorCode() const {
    if (db_) return sqlite3_errcode(db_) & 0xff;
    return closedCode_ != 0 ? closedCode_ : SQLITE_CANTOPEN;
}

bool SqliteDb::Exec(const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : LastError();
    sqlite3_free(message);
    return false;
}

namespace {

// Our files hold tables and their indexes only: a trigger or a view came from elsewhere.
bool HoldsForeignSchema(const SqliteDb& db, std::string& what) {
    SqliteStatement find(db,
                         "SELECT type, name FROM sqlite_master WHERE type IN ('trigger', 'view') LIMIT 1");
    // An unreadable schema also gives false here; the load and the integrity check are left to
    // report it.
    if (!find.Ok() || find.Step() != SQLITE_ROW) return false;
    what = "the file holds a " + find.ColumnText(0) + " '" + find.ColumnText(1) + "'";
    return true;
}

// SQLite's full consistency check. A file whose tables still read can be broken elsewhere (an index out
// of step with its table, a damaged page), and then later writes fail or land on the wrong row.
bool PassesIntegrityCheck(const SqliteDb& db, std::string& error) {
    SqliteStatement check(db, "PRAGMA integrity_check");
    if (!check.Ok() || check.Step() != SQLITE_ROW) {
        error = db.LastError();
        return false;
    }
    std::string verdict = check.ColumnText(0);
    if (verdict == "ok") return true;
    // One log line: the findings joined, the first few only.
    std::replace(verdict.begin(), verdict.end(), '\n', ';');
    if (verdict.size() > 160) verdict = verdict.substr(0, 160) + "...";
    // OpenUntrustedFile recognises this prefix, so the two must change together: a check that
    // finds damage still runs without an error code.
    error = "integrity_check: " + verdict;
    return false;
}

// SQLITE_INTERRUPT counts because Progress raises it past the deadline. A locked file
// (SQLITE_BUSY) does not count as damaged.
bool IsDamageCode(int code) {
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_INTERRUPT;
}

}  // namespace

bool OpenUntrustedFile(SqliteDb& db, const std::string& path, const std::function<bool(std::string&)>& load,
                       std::string& error, bool& damaged) {
    damaged = false;
    if (!db.Open(path, error, {true, kUntrustedOpenTime})) {
        damaged = IsDamageCode(db.LastErrorCode());
        return false;
    }
    std::string foreign;
    const bool schemaOk = !HoldsForeignSchema(db, foreign);
    if (load(error) && schemaOk && PassesIntegrityCheck(db, error)) {
        // Without this, statements run after the opening time has passed would be interrupted.
        db.LimitTime(std::chrono::milliseconds(0));
        return true;
    }
    if (!schemaOk) error = foreign;
    // Judged before Close, after which LastErrorCode would report SQLITE_CANTOPEN.
    damaged = !schemaOk || IsDamageCode(db.LastErrorCode()) || error.starts_with("integrity_check:");
    db.Close();
    return false;
}

bool MoveDatabaseAside(const std::string& path, const std::string& damaged) {
    std::error_code ec;
    std::filesystem::rename(path, damaged, ec);
    if (ec) return false;
    // The -wal file can hold commits not yet in the main file, so it goes along: a.db moved to
    // b.db takes a.db-wal to b.db-wal. Only the main file's rename decides the result.
    for (const char* side : {"-wal", "-shm"}) {
        std::error_code ignored;
        if (std::filesystem::exists(path + side, ignored))
            std::filesystem::rename(path + side, damaged + side, ignored);
    }
    return true;
}

SqliteStatement::SqliteStatement(const SqliteDb& db, const char* sql) {
    if (!db.IsOpen()) return;
    if (sqlite3_prepare_v2(db.Handle(), sql, -1, &stmt_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

void SqliteStatement::BindText(int index, std::string_view text) {
    sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void SqliteStatement::BindBlob(int index, const void* data, std::size_t size) {
    sqlite3_bind_blob64(stmt_, index, data, size, SQLITE_TRANSIENT);
}

void SqliteStatement::BindInt64(int index, std::int64_t value) { sqlite3_bind_int64(stmt_, index, value); }

void SqliteStatement::BindDouble(int index, double value) { sqlite3_bind_double(stmt_, index, value); }

int SqliteStatement::Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_MISUSE; }

// A statement that yields a row counts as failed here, since Step then returns SQLITE_ROW.
bool SqliteStatement::Run() { return Step() == SQLITE_DONE; }

int SqliteStatement::ColumnType(int column) const { return sqlite3_column_type(stmt_, column); }

std::int64_t SqliteStatement::ColumnInt64(int column) const { return sqlite3_column_int64(stmt_, column); }

double SqliteStatement::ColumnDouble(int column) const { return sqlite3_column_double(stmt_, column); }

std::string SqliteStatement::ColumnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // Asked after sqlite3_column_text, which may convert the value: the integer 42 becomes text of
    // 2 bytes. The length keeps embedded zero bytes.
    const int size = sqlite3_column_bytes(stmt_, column);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

std::string SqliteStatement::ColumnBlob(int column) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
    const int size = sqlite3_column_bytes(stmt_, column);
    // SQLite returns null for a zero-length blob as well as for NULL, so both give an empty
    // string; ColumnType tells them apart.
    return data ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

}  // namespace platform
