#pragma once
// Thin RAII wrapper over one SQLite connection, shared by Prefs and CredentialStore.
// Every statement is prepared with bound parameters; SQL text is always a constant.
#include <cstdint>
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

    // Opens or creates the file (parent folders too) in WAL mode with synchronous=FULL, so each
    // committed statement survives a crash. On failure returns false and fills error.
    bool Open(const std::string& path, std::string& error);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    sqlite3* Handle() const { return db_; }
    std::string LastError() const;
    // The primary result code of the last failed call (SQLITE_CORRUPT, SQLITE_NOTADB, ...).
    int LastErrorCode() const;
    // Runs a constant statement without parameters (schema, pragmas).
    bool Exec(const char* sql, std::string& error);

  private:
    sqlite3* db_ = nullptr;
};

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
