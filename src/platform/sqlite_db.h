#pragma once
// Thin RAII wrapper over one SQLite connection, shared by Prefs and CredentialStore.
// Every statement is prepared with bound parameters; SQL text is always a constant.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqliteDb {
  public:
    SqliteDb() = default;
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    struct Options {
        // A file anyone may have written (the game's settings): its triggers never fire and its views
        // cannot be read, so that what the file holds cannot run code of its own.
        bool untrustedFile = false;
        // Statements give up (SQLITE_INTERRUPT) once this long has passed since the open, until
        // LimitTime changes it; 0: no limit.
        std::chrono::milliseconds timeLimit{0};
    };
    // Opens or creates the file (parent folders too) in WAL mode with synchronous=FULL, so each
    // committed statement survives a crash. Always in SQLite's defensive mode, with trusted_schema off.
    // On failure returns false and fills error.
    bool Open(const std::string& path, std::string& error, const Options& options);
    bool Open(const std::string& path, std::string& error) { return Open(path, error, Options{}); }
    // Statements give up once `budget` has passed from now; 0: no limit.
    void LimitTime(std::chrono::milliseconds budget);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    sqlite3* Handle() const { return db_; }
    std::string LastError() const;
    // The primary result code of the last failed call (SQLITE_CORRUPT, SQLITE_NOTADB, ...).
    int LastErrorCode() const;
    // Runs a constant statement without parameters (schema, pragmas).
    bool Exec(const char* sql, std::string& error);

  private:
    static int Progress(void* self);
    sqlite3* db_ = nullptr;
    int closedCode_ = 0;  // the code of a failed Open, after it closed the connection
    std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
};

// Opening a file anyone may have written (the settings, the credential store), with everything it takes
// to read it, may take this long; more is a file made to stall the game.
inline constexpr std::chrono::milliseconds kUntrustedOpenTime{3000};

// Opens a file anyone may have written as an untrusted file within kUntrustedOpenTime, refuses one
// holding a trigger or a view (no file of ours has them), runs `load` (creating the schema, reading the
// file whole) and SQLite's integrity check; then lifts the time limit. On failure the connection is
// closed, error says why and `damaged` tells whether the file itself is to blame (a trigger or view,
// too long to read, not a database, corrupt), as opposed to a file that cannot be opened at all.
bool OpenUntrustedFile(SqliteDb& db, const std::string& path, const std::function<bool(std::string&)>& load,
                       std::string& error, bool& damaged);

// Moves a damaged file and its journal files aside, to `damaged` with the same suffixes.
bool MoveDatabaseAside(const std::string& path, const std::string& damaged);

class SqliteStatement {
  public:
    SqliteStatement(const SqliteDb& db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool Ok() const { return stmt_ != nullptr; }
    // Parameter indexes start at 1. Text and blobs are copied.
    void BindText(int index, std::string_view text);
    void BindBlob(int index, const void* data, std::size_t size);
    void BindInt64(int index, std::int64_t value);
    void BindDouble(int index, double value);
    // Returns SQLITE_ROW, SQLITE_DONE or an error code.
    int Step();
    // Runs a statement that returns no rows; true on success.
    bool Run();

    int ColumnType(int column) const;
    std::int64_t ColumnInt64(int column) const;
    double ColumnDouble(int column) const;
    std::string ColumnText(int column) const;
    std::string ColumnBlob(int column) const;

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace platform
