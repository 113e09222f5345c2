#include "platform/sqlite_db.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

namespace platform {

SqliteDb::~SqliteDb() { Close(); }

bool SqliteDb::Open(const std::string& path, std::string& error) {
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
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return false;
    }
    _db = db;
    sqlite3_busy_timeout(_db, 2000);
    // sqlite3_open_v2 is lazy; the journal pragma is the first real read, so a directory or a
    // file that is not a database fails here.
    if (!Exec("PRAGMA journal_mode=WAL", error) || !Exec("PRAGMA synchronous=FULL", error)) {
        Close();
        return false;
    }
    return true;
}

void SqliteDb::Close() {
    if (!_db) return;
    sqlite3_close_v2(_db);
    _db = nullptr;
}

std::string SqliteDb::LastError() const { return _db ? sqlite3_errmsg(_db) : "database is not open"; }

bool SqliteDb::Exec(const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : LastError();
    sqlite3_free(message);
    return false;
}

SqliteStatement::SqliteStatement(const SqliteDb& db, const char* sql) {
    if (!db.IsOpen()) return;
    if (sqlite3_prepare_v2(db.Handle(), sql, -1, &_stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(_stmt);
        _stmt = nullptr;
    }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(_stmt); }

void SqliteStatement::BindText(int index, std::string_view text) {
    sqlite3_bind_text64(_stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void SqliteStatement::BindBlob(int index, const void* data, std::size_t size) {
    sqlite3_bind_blob64(_stmt, index, data, size, SQLITE_TRANSIENT);
}

void SqliteStatement::BindInt64(int index, std::int64_t value) { sqlite3_bind_int64(_stmt, index, value); }

void SqliteStatement::BindDouble(int index, double value) { sqlite3_bind_double(_stmt, index, value); }

int SqliteStatement::Step() { return _stmt ? sqlite3_step(_stmt) : SQLITE_MISUSE; }

bool SqliteStatement::Run() { return Step() == SQLITE_DONE; }

int SqliteStatement::ColumnType(int column) const { return sqlite3_column_type(_stmt, column); }

std::int64_t SqliteStatement::ColumnInt64(int column) const { return sqlite3_column_int64(_stmt, column); }

double SqliteStatement::ColumnDouble(int column) const { return sqlite3_column_double(_stmt, column); }

std::string SqliteStatement::ColumnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, column));
    const int size = sqlite3_column_bytes(_stmt, column);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

std::string SqliteStatement::ColumnBlob(int column) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(_stmt, column));
    const int size = sqlite3_column_bytes(_stmt, column);
    return data ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

}  // namespace platform
