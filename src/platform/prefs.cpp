#include "platform/prefs.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <variant>

#include "platform/log.h"
#include "platform/sqlite_db.h"

namespace platform {

namespace {

// Stored in the type column; the numbers are part of the file format.
enum class ValueType : int { Int = 0, Float = 1, String = 2 };

using Value = std::variant<int, float, std::string>;
using ValueMap = std::map<std::string, Value, std::less<>>;

struct PrefsState {
    std::mutex mutex;
    bool opened = false;  // false: the next use opens the default path
    SqliteDb db;          // closed while values live in memory only
    std::string path;
    // Mirror of the table, so reads never touch the disk and the in-memory fallback is the same code.
    ValueMap values;
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

std::string HomeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return ".";
}

bool LoadValues(PrefsState& state, std::string& error) {
    SqliteStatement select(state.db, "SELECT key, type, value FROM prefs");
    if (!select.Ok()) {
        error = state.db.LastError();
        return false;
    }
    int rc;
    while ((rc = select.Step()) == SQLITE_ROW) {
        std::string key = select.ColumnText(0);
        switch (static_cast<ValueType>(select.ColumnInt64(1))) {
            case ValueType::Int: {
                const std::int64_t v = select.ColumnInt64(2);
                if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                    state.values[std::move(key)] = static_cast<int>(v);
                break;
            }
            case ValueType::Float:
                // SQLite stores NaN as NULL.
                state.values[std::move(key)] = select.ColumnType(2) == SQLITE_NULL
                                                   ? std::numeric_limits<float>::quiet_NaN()
                                                   : static_cast<float>(select.ColumnDouble(2));
                break;
            case ValueType::String:
                state.values[std::move(key)] = select.ColumnText(2);
                break;
        }
    }
    if (rc != SQLITE_DONE) {
        error = state.db.LastError();
        return false;
    }
    return true;
}

// SQLite's full consistency check. A file whose table still reads can be broken elsewhere (an index out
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
    error = "integrity_check: " + verdict;
    return false;
}

// Our file holds one table and its key index: a trigger or a view came from elsewhere.
bool HoldsForeignSchema(const SqliteDb& db, std::string& error) {
    SqliteStatement find(db,
                         "SELECT type, name FROM sqlite_master WHERE type IN ('trigger', 'view') LIMIT 1");
    if (!find.Ok() || find.Step() != SQLITE_ROW) return false;
    error = "the file holds a " + find.ColumnText(0) + " '" + find.ColumnText(1) + "'";
    return true;
}

// Opening a settings file, with everything it takes to read it, may take this long; more is a file made
// to stall the game.
constexpr std::chrono::milliseconds kOpenTimeLimit{3000};

// On failure, what could be read before it failed is left in readable (when given); `distrusted` tells
// that the file holds what no file of ours does, or took too long to read, so it counts as damaged.
bool TryOpen(PrefsState& state, const std::string& path, std::string& error, ValueMap* readable = nullptr,
             bool* distrusted = nullptr) {
    if (distrusted) *distrusted = false;
    if (state.db.Open(path, error, {true, kOpenTimeLimit})) {
        std::string foreign;
        const bool schemaOk = !HoldsForeignSchema(state.db, foreign);
        if (state.db.Exec("CREATE TABLE IF NOT EXISTS prefs ("
                          "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
                          error) &&
            LoadValues(state, error) && schemaOk && PassesIntegrityCheck(state.db, error)) {
            state.db.LimitTime(std::chrono::milliseconds(0));
            state.path = path;
            return true;
        }
        if (!schemaOk) error = foreign;
        if (distrusted) *distrusted = !schemaOk || state.db.LastErrorCode() == SQLITE_INTERRUPT;
    }
    state.db.Close();
    if (readable) *readable = std::move(state.values);
    state.values.clear();
    return false;
}

bool Upsert(const SqliteDb& db, const std::string& key, const Value& value) {
    SqliteStatement upsert(db,
                           "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                           "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value");
    upsert.BindText(1, key);
    upsert.BindInt64(2, static_cast<int>(value.index()));
    if (const int* i = std::get_if<int>(&value)) upsert.BindInt64(3, *i);
    if (const float* f = std::get_if<float>(&value)) upsert.BindDouble(3, *f);
    if (const std::string* s = std::get_if<std::string>(&value)) upsert.BindText(3, *s);
    return upsert.Run();
}

bool IsDamage(int code) { return code == SQLITE_CORRUPT || code == SQLITE_NOTADB; }

// True when path is a file SQLite reads as damaged or as no database at all (not merely unreadable).
bool IsDamagedFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    bool checkFailed = false;
    if (rc == SQLITE_OK) {
        auto notOk = [](void* failed, int columns, char** values, char**) {
            if (columns < 1 || !values[0] || std::string_view(values[0]) != "ok")
                *static_cast<bool*>(failed) = true;
            return 0;
        };
        rc = sqlite3_exec(db, "PRAGMA integrity_check", notOk, &checkFailed, nullptr);
    }
    if (rc == SQLITE_OK && !checkFailed) {
        // A prefs table of another layout (a column renamed) can never be read or written by us.
        auto found = [](void* seen, int, char**, char**) {
            *static_cast<bool*>(seen) = true;
            return 0;
        };
        bool hasTable = false;
        rc = sqlite3_exec(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", found,
                          &hasTable, nullptr);
        if (rc == SQLITE_OK && hasTable)
            rc = sqlite3_exec(db, "SELECT key, type, value FROM prefs LIMIT 0", nullptr, nullptr, nullptr);
    }
    const int primary = rc & 0xff;
    sqlite3_close(db);
    // SQLITE_ERROR here is a header SQLite cannot take ("unsupported file format") or a table of another
    // layout; no file of ours has either.
    return checkFailed || primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR;
}

// Moves a damaged store and its journal files aside, next to it with a ".damaged" suffix.
bool MoveAside(const std::string& path, const std::string& damaged) {
    std::error_code ec;
    std::filesystem::rename(path, damaged, ec);
    if (ec) return false;
    for (const char* side : {"-wal", "-shm"}) {
        std::error_code ignored;
        if (std::filesystem::exists(path + side, ignored))
            std::filesystem::rename(path + side, damaged + side, ignored);
    }
    return true;
}

// Keeps a damaged file aside and puts a fresh one in its place holding the values still known (read from
// the damaged file, or held in memory when a write found the damage), so nothing that could be read is
// lost.
std::pair<LogLevel, std::string> ReplaceDamaged(PrefsState& state, const std::string& path,
                                                const std::string& why, ValueMap known) {
    state.db.Close();
    state.values.clear();
    state.path.clear();
    const std::string damaged = path + ".damaged";
    std::string error = why;
    if (!MoveAside(path, damaged) || !TryOpen(state, path, error)) {
        state.values = std::move(known);
        return {LogLevel::Error,
                "Prefs: cannot open " + path + " (" + error + "); settings are kept in memory only"};
    }
    size_t kept = 0;
    for (const auto& [key, value] : known) kept += Upsert(state.db, key, value) ? 1 : 0;
    state.values = std::move(known);
    std::string message = "Prefs: " + path + " is damaged (" + why + "); kept it as " + damaged +
                          " and started with fresh settings";
    if (kept == 1) message += ", keeping the one value that could still be read";
    if (kept > 1) message += ", keeping the " + std::to_string(kept) + " values that could still be read";
    return {LogLevel::Warning, message};
}

// Returns what to log, empty when nothing went wrong; the caller logs it after releasing the lock.
// A damaged file is kept for inspection and the game goes on with fresh settings in a new file.
std::pair<LogLevel, std::string> OpenLocked(PrefsState& state, const std::string& requestedPath) {
    state.db.Close();
    state.values.clear();
    state.path.clear();
    state.opened = true;
    const std::string path = requestedPath.empty() ? Prefs::DefaultPath() : requestedPath;
    std::string error;
    ValueMap readable;
    bool distrusted = false;
    if (TryOpen(state, path, error, &readable, &distrusted)) return {};
    if (distrusted || IsDamagedFile(path)) return ReplaceDamaged(state, path, error, std::move(readable));
    return {LogLevel::Error,
            "Prefs: cannot open " + path + " (" + error + "); settings are kept in memory only"};
}

using Problem = std::pair<LogLevel, std::string>;

void LogIfFailed(const std::pair<LogLevel, std::string>& problem) {
    if (!problem.second.empty()) Write(problem.first, problem.second);
}

// Holds the lock and opens the default store on first use.
class Access {
  public:
    Access() : _state(State()), _lock(_state.mutex) {
        if (!_state.opened) _error = OpenLocked(_state, "");
    }
    ~Access() {
        _lock.unlock();
        LogIfFailed(_error);
    }
    PrefsState* operator->() { return &_state; }
    void Fail(std::string error) { _error = {LogLevel::Error, std::move(error)}; }
    // After a failed write: a damaged file is replaced (holding every value in memory, the new one
    // included); any other failure is reported as it is.
    void WriteFailed(const std::string& what) {
        if (IsDamage(_state.db.LastErrorCode()))
            _error = ReplaceDamaged(_state, _state.path, _state.db.LastError(), _state.values);
        else
            Fail("Prefs: cannot " + what + ": " + _state.db.LastError());
    }

  private:
    PrefsState& _state;
    std::unique_lock<std::mutex> _lock;
    Problem _error;
};

void Store(const std::string& key, Value value) {
    Access access;
    access->values[key] = value;
    if (access->db.IsOpen() && !Upsert(access->db, key, value)) access.WriteFailed("write " + key);
}

template <typename T>
T Get(const std::string& key, const T& defaultValue) {
    Access access;
    const auto it = access->values.find(key);
    if (it == access->values.end()) return defaultValue;
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : defaultValue;
}

}  // namespace

static_assert(std::variant_size_v<Value> == 3 && static_cast<int>(ValueType::String) == 2,
              "the variant index is written as the type column");

bool Prefs::Open(const std::string& path) {
    PrefsState& state = State();
    Problem problem;
    bool open = false;
    {
        std::lock_guard lock(state.mutex);
        problem = OpenLocked(state, path);
        open = state.db.IsOpen();
    }
    LogIfFailed(problem);
    return open;
}

void Prefs::OpenInMemory() {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    state.db.Close();
    state.values.clear();
    state.path.clear();
    state.opened = true;
}

void Prefs::Close() {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    state.db.Close();
    state.values.clear();
    state.path.clear();
    state.opened = false;
}

std::string Prefs::Path() {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    return state.path;
}

std::string Prefs::DefaultPath() {
    // The XDG base-directory rules ignore relative paths.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const std::filesystem::path base = dataHome && dataHome[0] == '/'
                                           ? std::filesystem::path(dataHome)
                                           : std::filesystem::path(HomeDir()) / ".local" / "share";
    return (base / "bubbles" / "prefs.db").string();
}

bool Prefs::HasKey(const std::string& key) {
    Access access;
    return access->values.contains(key);
}

int Prefs::GetInt(const std::string& key, int defaultValue) { return Get<int>(key, defaultValue); }

float Prefs::GetFloat(const std::string& key, float defaultValue) { return Get<float>(key, defaultValue); }

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Get<std::string>(key, defaultValue);
}

void Prefs::SetInt(const std::string& key, int value) { Store(key, value); }

void Prefs::SetFloat(const std::string& key, float value) { Store(key, value); }

void Prefs::SetString(const std::string& key, const std::string& value) { Store(key, value); }

void Prefs::DeleteKey(const std::string& key) {
    Access access;
    access->values.erase(key);
    if (access->db.IsOpen()) {
        SqliteStatement remove(access->db, "DELETE FROM prefs WHERE key = ?1");
        remove.BindText(1, key);
        if (!remove.Run()) access.WriteFailed("delete " + key);
    }
}

void Prefs::DeleteAll() {
    Access access;
    access->values.clear();
    if (access->db.IsOpen()) {
        SqliteStatement remove(access->db, "DELETE FROM prefs");
        if (!remove.Run()) access.WriteFailed("clear settings");
    }
}

void Prefs::Save() {
    Access access;
    if (!access->db.IsOpen()) return;
    std::string error;
    if (!access->db.Exec("PRAGMA wal_checkpoint(TRUNCATE)", error))
        access.Fail("Prefs: checkpoint failed: " + error);
}

}  // namespace platform
