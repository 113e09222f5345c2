/*
 * Keeps named secrets in an SQLite file, each sealed with libsodium's secretbox under a key held
 * in a separate file in the same folder. One process-wide state, guarded by a mutex, holds the
 * database, the key and the optional memory-only map. Store frames the name with the secret, seals
 * both under a new nonce and writes the row; Read reverses this and checks the name. The first
 * Store, Read or Delete opens the default folder unless Open or OpenInMemory came before. Messages
 * are collected under the lock and logged after it is released.
 */
#include "platform/credential_store.h"

#include <fcntl.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/sqlite_db.h"

namespace platform {

namespace {

constexpr const char* kDbName = "credentials.db";
constexpr const char* kKeyName = "credentials.key";
using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// The mutex guards every other field. At most one of db and memory is in use, and opening or
// closing clears both first.
struct CredentialState {
    std::mutex mutex;
    bool opened = false;  // false: the next use opens the default folder
    SqliteDb db;
    Key key{};
    // Set: the secrets live here only, for a run that must leave the stored ones alone.
    std::optional<std::map<std::string, std::string>> memory;
};

CredentialState& State() {
    static CredentialState state;
    return state;
}

std::string ErrnoText() { return std::error_code(errno, std::generic_category()).message(); }

// write may take only part of the data: if 20 of 32 bytes go out, the next round sends the
// remaining 12. An interrupted call is simply repeated.
bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Fills key from the file, which must hold exactly key.size() bytes. O_NOFOLLOW makes the open
// fail when the path itself is a symbolic link. A file of the wrong size leaves key zeroed, so no
// partial key stays in memory.
bool ReadKey(const std::string& path, Key& key, std::string& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error = "cannot read " + path + ": " + ErrnoText();
        return false;
    }
    struct stat info {};
    // Someone widened the permissions; narrow them again rather than refuse to run.
    if (fstat(fd, &info) == 0 && (info.st_mode & 077) != 0) fchmod(fd, 0600);
    std::size_t got = 0;
    while (got < key.size()) {
        const ssize_t n = read(fd, key.data() + got, key.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    unsigned char extra = 0;
    // Reading one byte more must hit the end of the file; otherwise a longer file would pass with
    // its first 32 bytes taken as the key.
    const bool exactSize = got == key.size() && read(fd, &extra, 1) == 0;
    close(fd);
    if (exactSize) return true;
    sodium_memzero(key.data(), key.size());
    error = path + " is damaged (not a " + std::to_string(key.size()) + "-byte key)";
    return false;
}

// A fresh key is written to a private temporary file and linked into place, so a crash never leaves a
// half-written key and two processes starting at once agree on one key.
bool LoadOrCreateKey(const std::string& path, Key& key, std::string& error) {
    // An existing key file is never replaced here, even when it is damaged: rows sealed with the
    // old key could not be opened with a new one.
    if (access(path.c_str(), F_OK) == 0) return ReadKey(path, key, error);
    const std::string temp = path + "." + std::to_string(getpid()) + ".tmp";
    // O_EXCL below fails if the name exists, so a leftover from an earlier process with the same
    // id has to go first.
    unlink(temp.c_str());
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create " + temp + ": " + ErrnoText();
        return false;
    }
    Key fresh;
    crypto_secretbox_keygen(fresh.data());
    // The bytes are flushed to disk before the file gets its final name, so that name does not
    // appear ahead of its contents.
    const bool written = WriteAll(fd, fresh.data(), fresh.size()) && fsync(fd) == 0;
    sodium_memzero(fresh.data(), fresh.size());
    close(fd);
    if (!written) {
        error = "cannot write " + temp + ": " + ErrnoText();
        unlink(temp.c_str());
        return false;
    }
    // EEXIST counts as success: another process placed its key first, and that one is used.
    bool linked = link(temp.c_str(), path.c_str()) == 0 || errno == EEXIST;
    // File systems without hard links (a browser page's, FAT) take the key by renaming, unless another
    // process has placed one meanwhile.
    if (!linked && (errno == EMLINK || errno == EPERM || errno == ENOTSUP || errno == ENOSYS))
        linked = access(path.c_str(), F_OK) == 0 || rename(temp.c_str(), path.c_str()) == 0;
    unlink(temp.c_str());
    if (!linked) {
        error = "cannot create " + path + ": " + ErrnoText();
        return false;
    }
    // The key is read back from the final path rather than kept from above, because the file there
    // may be the other process's.
    return ReadKey(path, key, error);
}

// SQLite gives its -wal and -shm files the main file's permissions, so creating it 0600 covers all three.
bool CreatePrivateFile(const std::string& path, std::string& error) {
    // Without O_TRUNC or O_EXCL an existing database keeps its contents; the mode applies only
    // when the file is created.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create " + path + ": " + ErrnoText();
        return false;
    }
    close(fd);
    return true;
}

// One row as stored: the name and its sealed secret.
struct SealedRow {
    std::string name, nonce, box;
};

// Inserts the row or, when the name is already stored, replaces its nonce and box together, as a
// box opens only with the nonce it was sealed with.
bool PutSealed(const SqliteDb& db, const SealedRow& row) {
    SqliteStatement upsert(db,
                           "INSERT INTO secrets (name, nonce, box) VALUES (?1, ?2, ?3) "
                           "ON CONFLICT (name) DO UPDATE SET nonce = excluded.nonce, box = excluded.box");
    upsert.BindText(1, row.name);
    upsert.BindBlob(2, row.nonce.data(), row.nonce.size());
    upsert.BindBlob(3, row.box.data(), row.box.size());
    return upsert.Run();
}

// The file is anyone's to write, like the settings: opened untrusted and read whole once, so a file that
// would stall or run code is found here, and what could be read is left in `readable`.
bool OpenStore(SqliteDb& db, const std::string& path, std::string& error, std::vector<SealedRow>& readable,
               bool& damaged) {
    const auto load = [&db, &readable](std::string& failure) {
        // Overwritten ciphertext is zeroed rather than left in free pages.
        if (!db.Exec("PRAGMA secure_delete=ON", failure) ||
            !db.Exec("CREATE TABLE IF NOT EXISTS secrets ("
                     "name TEXT PRIMARY KEY NOT NULL, nonce BLOB NOT NULL, box BLOB NOT NULL)",
                     failure))
            return false;
        SqliteStatement all(db, "SELECT name, nonce, box FROM secrets");
        int rc = SQLITE_ERROR;
        // Rows are added as they are read, so those before a failing step remain available to the
        // caller for rescue.
        while (all.Ok() && (rc = all.Step()) == SQLITE_ROW)
            readable.push_back({all.ColumnText(0), all.ColumnBlob(1), all.ColumnBlob(2)});
        if (rc == SQLITE_DONE) return true;
        failure = db.LastError();
        return false;
    };
    return OpenUntrustedFile(db, path, load, error, damaged);
}

// The caller holds the mutex. This leaves `opened` alone: Close sets it to false, while a failed
// open keeps it true.
void CloseLocked(CredentialState& state) {
    state.memory.reset();
    state.db.Close();
    sodium_memzero(state.key.data(), state.key.size());
}

// What to log after unlocking: nothing, a warning (a damaged file was replaced) or an error.
struct Problem {
    bool warning = false;
    std::string message;
};

void LogProblem(const Problem& problem) {
    if (problem.message.empty()) return;
    if (problem.warning) {
        LogWarning(problem.message);
    } else {
        LogError(problem.message);
    }
}

// The caller holds the mutex and logs the returned problem after unlocking. An empty folder name
// means the folder of the default preferences path. On success the message is empty, or a warning
// if a damaged database was replaced; every error leaves the database closed.
Problem OpenLocked(CredentialState& state, const std::string& requestedDir) {
    CloseLocked(state);
    // Set before anything can fail, so a failed open is reported once and not retried by each
    // later call; those find the database closed and return false or nothing.
    state.opened = true;
    if (sodium_init() < 0) return Problem{false, "CredentialStore: libsodium failed to initialise"};
    const std::filesystem::path dir = requestedDir.empty()
                                          ? std::filesystem::path(Prefs::DefaultPath()).parent_path()
                                          : std::filesystem::path(requestedDir);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
        return Problem{false, "CredentialStore: cannot create folder " + dir.string() + ": " + ec.message()};

    const std::string dbPath = (dir / kDbName).string();
    std::string error;
    if (!LoadOrCreateKey((dir / kKeyName).string(), state.key, error) || !CreatePrivateFile(dbPath, error)) {
        CloseLocked(state);
        return Problem{false, "CredentialStore: " + error};
    }
    std::vector<SealedRow> readable;
    bool damaged = false;
    if (OpenStore(state.db, dbPath, error, readable, damaged)) return {};
    // Only a damaged file is replaced. Any other failure leaves it in place and the store closed.
    if (!damaged) {
        CloseLocked(state);
        return Problem{false, "CredentialStore: " + error};
    }
    // A file made to stall or trick the game, or a broken one: kept for inspection, and a fresh store
    // takes its place with the sealed rows that could still be read (they open only with our key).
    const std::string aside = dbPath + ".damaged";
    std::string retry;
    std::vector<SealedRow> none;
    // The order matters: the old file must be moved away before an empty one can be created under
    // its name. `retry` stays empty if the move itself fails, and the message then omits it.
    if (!MoveDatabaseAside(dbPath, aside) || !CreatePrivateFile(dbPath, retry) ||
        !OpenStore(state.db, dbPath, retry, none, damaged)) {
        CloseLocked(state);
        return Problem{false, "CredentialStore: " + dbPath + " is damaged (" + error +
                                  ") and cannot be replaced" +
                                  (retry.empty() ? std::string() : ": " + retry)};
    }
    std::size_t kept = 0;
    // Rows are copied still sealed, so no secret is decrypted here. One that cannot be written is
    // skipped and left out of the count.
    for (const SealedRow& row : readable) kept += PutSealed(state.db, row) ? 1 : 0;
    return {true, "CredentialStore: " + dbPath + " is damaged (" + error + "); kept it as " + aside +
                      " and started a fresh store, keeping " + std::to_string(kept) + " of its entries"};
}

// The name is sealed in with the secret, so a row copied under another name does not decrypt.
std::vector<unsigned char> Frame(const std::string& name, const std::string& secret) {
    // Layout: name length in 4 bytes, lowest first, then the name, then the secret. Name "ab" with
    // secret "xyz" gives 9 bytes, starting 2, 0, 0, 0. The length marks where the name ends;
    // without it "ab" with "c" and "a" with "bc" would look the same.
    std::vector<unsigned char> plain(4 + name.size() + secret.size());
    const auto nameSize = static_cast<std::uint32_t>(name.size());
    for (int i = 0; i < 4; ++i) plain[i] = static_cast<unsigned char>(nameSize >> (8 * i));
    std::memcpy(plain.data() + 4, name.data(), name.size());
    std::memcpy(plain.data() + 4 + name.size(), secret.data(), secret.size());
    return plain;
}

// Undoes Frame and returns the secret only if the framed name equals the requested one. The length
// checks come before the compare so it cannot read past the end. An empty secret is valid and
// comes back as an empty string, not as nullopt.
std::optional<std::string> Unframe(const std::string& name, const std::vector<unsigned char>& plain) {
    if (plain.size() < 4) return std::nullopt;
    std::uint32_t nameSize = 0;
    for (int i = 0; i < 4; ++i) nameSize |= static_cast<std::uint32_t>(plain[i]) << (8 * i);
    if (nameSize != name.size() || plain.size() < 4 + name.size()) return std::nullopt;
    if (std::memcmp(plain.data() + 4, name.data(), name.size()) != 0) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(plain.data()) + 4 + name.size(),
                       plain.size() - 4 - name.size());
}

// Holds the lock, opens the default folder on first use and logs after unlocking.
class Access {
  public:
    // _state is declared before _lock and so is initialised first, as _lock needs its mutex. The
    // callers create their Access before any statement, so statements are destroyed while the lock
    // is still held.
    Access() : _state(State()), _lock(_state.mutex) {
        if (!_state.opened) _problem = OpenLocked(_state, "");
    }
    ~Access() {
        // Unlocking comes first so that logging does not run under the mutex, which is not
        // recursive.
        _lock.unlock();
        LogProblem(_problem);
    }
    CredentialState* operator->() { return &_state; }
    void Fail(std::string message) { _problem = {false, std::move(message)}; }
    void Warn(std::string message) { _problem = {true, std::move(message)}; }

  private:
    CredentialState& _state;
    std::unique_lock<std::mutex> _lock;
    Problem _problem;
};

}  // namespace

// Closes whatever was open, memory mode included, and opens the given folder. Returns true also
// when a damaged database was replaced by a fresh one.
bool CredentialStore::Open(const std::string& dir) {
    CredentialState& state = State();
    Problem problem;
    bool open = false;
    {
        std::lock_guard lock(state.mutex);
        problem = OpenLocked(state, dir);
        // Read under the lock, since another thread may close the store as soon as it is released.
        open = state.db.IsOpen();
    }
    LogProblem(problem);
    return open;
}

void CredentialStore::OpenInMemory() {
    CredentialState& state = State();
    std::lock_guard lock(state.mutex);
    CloseLocked(state);
    // Keeps the next access from opening the default folder.
    state.opened = true;
    state.memory.emplace();
}

void CredentialStore::Close() {
    CredentialState& state = State();
    std::lock_guard lock(state.mutex);
    CloseLocked(state);
    // The next access opens the default folder again, even if another folder or memory mode was in
    // use before.
    state.opened = false;
}

bool CredentialStore::Store(const std::string& name, const std::string& secret) {
    Access access;
    if (access->memory) {
        (*access->memory)[name] = secret;
        return true;
    }
    if (!access->db.IsOpen()) return false;
    std::vector<unsigned char> plain = Frame(name, secret);
    std::array<unsigned char, crypto_secretbox_NONCEBYTES> nonce;
    // Every store draws a new random nonce, also when overwriting a name; using one twice with the
    // same key would break secretbox's secrecy.
    randombytes_buf(nonce.data(), nonce.size());
    std::vector<unsigned char> box(crypto_secretbox_MACBYTES + plain.size());
    crypto_secretbox_easy(box.data(), plain.data(), plain.size(), nonce.data(), access->key.data());
    // The framed copy holds the secret in plain form, so it is wiped before the memory is freed.
    sodium_memzero(plain.data(), plain.size());

    const SealedRow row{name, std::string(reinterpret_cast<const char*>(nonce.data()), nonce.size()),
                        std::string(reinterpret_cast<const char*>(box.data()), box.size())};
    if (PutSealed(access->db, row)) return true;
    access.Fail("CredentialStore: cannot store \"" + name + "\": " + access->db.LastError());
    return false;
}

std::optional<std::string> CredentialStore::Read(const std::string& name) {
    Access access;
    if (access->memory) {
        const auto it = access->memory->find(name);
        return it == access->memory->end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    if (!access->db.IsOpen()) return std::nullopt;
    SqliteStatement select(access->db, "SELECT nonce, box FROM secrets WHERE name = ?1");
    select.BindText(1, name);
    const int rc = select.Step();
    // A name that is not stored gives nullopt without a message; a database error or a row that
    // will not decrypt gives nullopt and logs.
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) {
        access.Fail("CredentialStore: cannot read \"" + name + "\": " + access->db.LastError());
        return std::nullopt;
    }
    const std::string nonce = select.ColumnBlob(0);
    const std::string box = select.ColumnBlob(1);
    std::optional<std::string> secret;
    // The size check keeps the subtraction below from wrapping around. With the 16-byte
    // authentication tag, a 25-byte box holds 9 framed bytes.
    if (nonce.size() == crypto_secretbox_NONCEBYTES && box.size() >= crypto_secretbox_MACBYTES) {
        std::vector<unsigned char> plain(box.size() - crypto_secretbox_MACBYTES);
        if (crypto_secretbox_open_easy(plain.data(), reinterpret_cast<const unsigned char*>(box.data()),
                                       box.size(), reinterpret_cast<const unsigned char*>(nonce.data()),
                                       access->key.data()) == 0) {
            // Reached only when the tag matched, so the contents were sealed with this key;
            // Unframe then checks that they belong to this name.
            secret = Unframe(name, plain);
        }
        sodium_memzero(plain.data(), plain.size());
    }
    if (!secret) access.Warn("CredentialStore: \"" + name + "\" failed to decrypt and is ignored");
    return secret;
}

bool CredentialStore::Delete(const std::string& name) {
    Access access;
    if (access->memory) {
        // Erasing an absent name does nothing and still counts as success.
        access->memory->erase(name);
        return true;
    }
    if (!access->db.IsOpen()) return false;
    SqliteStatement remove(access->db, "DELETE FROM secrets WHERE name = ?1");
    remove.BindText(1, name);
    if (remove.Run()) return true;
    access.Fail("CredentialStore: cannot delete \"" + name + "\": " + access->db.LastError());
    return false;
}

}  // namespace platform
