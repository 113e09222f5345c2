/*
 * Exercises the encrypted credential store against real files in a temporary folder, from plain
 * storing and reopening to rows, key files and schemas changed while the store is closed. Most
 * tests follow one path: open, store, close, alter or inspect the files directly, then open again
 * and read. The store is reached through static calls, so its state is shared by the whole process
 * and has to be closed before the folder is touched or the next case begins. Helpers that use
 * SQLite directly get at the rows without the store noticing, and captured log lines show how a
 * failure is reported.
 */
#include "platform/credential_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/prefs.h"
#include "temp_dir.h"

namespace {

using platform::CredentialStore;
using testing_support::ReadFileBytes;

const std::string kToken = "refresh-token-Ωmega-7f3a9c0e5b1d4a2f";
// The length is given because the text starts with a NUL and would otherwise end up empty. 29
// counts 28 written bytes plus the literal's own terminator, so the value holds NULs at its start,
// middle and end.
const std::string kBinary("\0\x01\xff secret with NUL \0 inside", 29);

// Every byte of every file in the folder, write-ahead logs included.
std::string AllBytesUnder(const std::filesystem::path& dir) {
    // The files are joined without regard to order, which is enough for searching and for
    // comparing an unchanged folder with itself.
    std::string all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) all += ReadFileBytes(entry.path());
    return all;
}

bool Contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

// One stored row, read and written behind the store's back.
struct Row {
    std::string nonce, box;
};

Row GetRow(const std::string& dbPath, const std::string& name) {
    // Both fields stay empty when no row has this name, so callers that need a row must check.
    Row row;
    sqlite3* db = nullptr;
    sqlite3_open(dbPath.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT nonce, box FROM secrets WHERE name = ?1", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        row.nonce.assign(static_cast<const char*>(sqlite3_column_blob(stmt, 0)),
                         sqlite3_column_bytes(stmt, 0));
        row.box.assign(static_cast<const char*>(sqlite3_column_blob(stmt, 1)), sqlite3_column_bytes(stmt, 1));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return row;
}

// Only an existing row is changed: the UPDATE must report exactly one changed row, so a misspelt
// or missing name fails here rather than leaving the file silently as it was.
void PutRow(const std::string& dbPath, const std::string& name, const Row& row) {
    sqlite3* db = nullptr;
    sqlite3_open(dbPath.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "UPDATE secrets SET nonce = ?2, box = ?3 WHERE name = ?1", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(stmt, 2, row.nonce.data(), static_cast<int>(row.nonce.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(stmt, 3, row.box.data(), static_cast<int>(row.box.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE) << sqlite3_errmsg(db);
    EXPECT_EQ(sqlite3_changes(db), 1);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

class CredentialStoreTest : public testing::Test {
  protected:
    // Runs even when an ASSERT ends a test early, and before the fixture's members are destroyed,
    // so neither store still has files open when the temporary folder object goes away.
    void TearDown() override {
        CredentialStore::Close();
        platform::Prefs::Close();
    }
    // Lines of the given level heard while running action; the sink stays quiet.
    static std::vector<std::string> Heard(platform::LogLevel level, const std::function<void()>& action) {
        std::vector<std::string> lines;
        // The listener writes into a local vector by reference, so it has to be removed before
        // this function returns. It still hears lines while logging is switched off.
        const int id = platform::AddLogListener([&](platform::LogLevel l, const std::string& text) {
            if (l == level) lines.push_back(text);
        });
        platform::SetLogEnabled(false);
        action();
        platform::SetLogEnabled(true);
        platform::RemoveLogListener(id);
        return lines;
    }
    // Declared before dataHome, which takes its path, and therefore destroyed after it.
    testing_support::TempDir dir;
    testing_support::ScopedDataHome dataHome{dir.Path()};
};

TEST_F(CredentialStoreTest, SecretsAreEncryptedAtRestAndSurviveReopen) {
    // Both stores in their default folder, side by side, as in a real install.
    ASSERT_TRUE(platform::Prefs::Open());
    platform::Prefs::SetString("playerName", "Alex");
    ASSERT_TRUE(CredentialStore::Open());
    ASSERT_TRUE(CredentialStore::Store("token", kToken));
    ASSERT_TRUE(CredentialStore::Store("binary", kBinary));
    // Storing under a used name replaces the value. The old token must not be found on disk
    // afterwards either, including in the log.
    ASSERT_TRUE(CredentialStore::Store("token", kToken + "-renewed"));
    platform::Prefs::SetInt("afterSecrets", 1);

    const std::filesystem::path folder = dir.Path() / "bubbles";
    const std::string key = ReadFileBytes(folder / "credentials.key");
    ASSERT_EQ(key.size(), 32u);
    // The mask leaves just the permission bits, which must be 0600: read and write for the owner,
    // nothing for group or others.
    EXPECT_EQ(std::filesystem::status(folder / "credentials.key").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Taken while both stores are still open, because SQLite normally folds the write-ahead log
    // into the database and deletes it when the last connection closes.
    const std::string onDisk = AllBytesUnder(folder);
    // The binary secret is searched as two pieces, bytes 0 to 11 and byte 16 onward, so a fragment
    // in clear is caught even if the whole value is not stored in one run.
    for (const std::string& secret : {kToken, kToken + "-renewed", kBinary.substr(0, 12), kBinary.substr(16)})
        EXPECT_FALSE(Contains(onDisk, secret)) << "secret in clear on disk";
    std::string settingsFiles;
    for (const char* name : {"prefs.db", "prefs.db-wal"}) settingsFiles += ReadFileBytes(folder / name);
    // Without this, a wrong file name would make the search for the key pass on empty text.
    ASSERT_FALSE(settingsFiles.empty());
    EXPECT_FALSE(Contains(settingsFiles, key)) << "key in the settings store";
    EXPECT_FALSE(Contains(
        ReadFileBytes(folder / "credentials.db") + ReadFileBytes(folder / "credentials.db-wal"), key))
        << "key beside the ciphertext";

    CredentialStore::Close();
    // The explicit path names the folder that holds the files themselves, here the same one the
    // default open chose, so the existing key and rows are found again.
    ASSERT_TRUE(CredentialStore::Open(folder.string()));
    EXPECT_EQ(CredentialStore::Read("token"), kToken + "-renewed");
    EXPECT_EQ(CredentialStore::Read("binary"), kBinary);
    EXPECT_EQ(CredentialStore::Read("never stored"), std::nullopt);
}

TEST_F(CredentialStoreTest, DeleteRemovesOnlyThatName) {
    ASSERT_TRUE(CredentialStore::Open(dir.Path().string()));
    ASSERT_TRUE(CredentialStore::Store("email", "a@example.org"));
    ASSERT_TRUE(CredentialStore::Store("token", kToken));
    EXPECT_TRUE(CredentialStore::Delete("email"));
    // Deleting a name that isn't stored counts as success; only the end state matters.
    EXPECT_TRUE(CredentialStore::Delete("not there"));
    CredentialStore::Close();

    ASSERT_TRUE(CredentialStore::Open(dir.Path().string()));
    EXPECT_EQ(CredentialStore::Read("email"), std::nullopt);
    EXPECT_EQ(CredentialStore::Read("token"), kToken);
}

TEST_F(CredentialStoreTest, InMemoryTheStoredSecretsAreNeitherReadNorTouched) {
    ASSERT_TRUE(CredentialStore::Open(dir.Path().string()));
    ASSERT_TRUE(CredentialStore::Store("token", kToken));
    CredentialStore::Close();
    // Taken after closing, so the snapshot shows the files at rest.
    const std::string before = AllBytesUnder(dir.Path());

    CredentialStore::OpenInMemory();
    EXPECT_EQ(CredentialStore::Read("token"), std::nullopt);
    ASSERT_TRUE(CredentialStore::Store("place", "kept-in-memory"));
    EXPECT_EQ(CredentialStore::Read("place"), "kept-in-memory");
    // The name exists on disk but not in memory. The call still succeeds, and the file's row has
    // to survive it.
    EXPECT_TRUE(CredentialStore::Delete("token"));
    EXPECT_TRUE(AllBytesUnder(dir.Path()) == before) << "nothing on disk changed";
    CredentialStore::Close();

    ASSERT_TRUE(CredentialStore::Open(dir.Path().string()));
    EXPECT_EQ(CredentialStore::Read("token"), kToken);
    EXPECT_EQ(CredentialStore::Read("place"), std::nullopt);
}

TEST_F(CredentialStoreTest, TamperedDataReadsAsAbsent) {
    const std::string db = dir / "credentials.db";
    const std::string keyFile = dir / "credentials.key";
    struct Case {
        const char* what;
        std::function<void()> tamper;
        bool otherIntact = true;
    };
    // An ASSERT inside a lambda leaves only the lambda, so an empty row skips the change and the
    // checks after reopening decide the case.
    auto mutate = [&](const std::function<void(Row&)>& change) {
        Row row = GetRow(db, "token");
        ASSERT_FALSE(row.box.empty());
        change(row);
        PutRow(db, "token", row);
    };
    // The copied row is a valid nonce and box sealed under the same key, so it is refused only if
    // the sealed data is bound to its name. The replaced key has the right 32 bytes, so opening
    // succeeds and the mismatch shows only on reading; it affects every row, hence otherIntact is
    // false there.
    const Case cases[] = {
        {"flipped ciphertext byte", [&] { mutate([](Row& r) { r.box[r.box.size() / 2] ^= 0x01; }); }},
        {"flipped tag byte", [&] { mutate([](Row& r) { r.box[0] ^= 0x80; }); }},
        {"flipped nonce byte", [&] { mutate([](Row& r) { r.nonce[3] ^= 0x01; }); }},
        {"truncated ciphertext", [&] { mutate([](Row& r) { r.box.resize(5); }); }},
        {"short nonce", [&] { mutate([](Row& r) { r.nonce.pop_back(); }); }},
        {"row copied from another name", [&] { PutRow(db, "token", GetRow(db, "other")); }},
        {"key file replaced",
         [&] {
             std::filesystem::remove(keyFile);
             std::ofstream(keyFile, std::ios::binary) << std::string(32, '\x11');
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(db);
        std::filesystem::remove(keyFile);
        ASSERT_TRUE(CredentialStore::Open(dir.Path().string()));
        ASSERT_TRUE(CredentialStore::Store("token", kToken));
        ASSERT_TRUE(CredentialStore::Store("other", "other-secret"));
        CredentialStore::Close();
        c.tamper();

        ASSERT_TRUE(CredentialStore::Open(dir.Path().string()));
        // Starts as the real token, so the check below passes only if the read really returned
        // nothing.
        std::optional<std::string> read = kToken;
        const auto warnings =
            Heard(platform::LogLevel::Warning, [&] { read = CredentialStore::Read("token"); });
        EXPECT_EQ(read, std::nullopt);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_FALSE(Contains(warnings[0], kToken)) << warnings[0];
        // Damage to one row must not cost its neighbour.
        if (c.otherIntact) {
            EXPECT_EQ(CredentialStore::Read("other"), "other-secret");
        }
        CredentialStore::Close();
    }
}

// Statements run on the file behind the store's back.
void RunOn(const std::string& dbPath, const std::vector<std::string>& statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath.c_str(), &db), SQLITE_OK);
    for (const std::string& sql : statements) {
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
            << sql << ": " << (message ? message : "");
        sqlite3_free(message);
    }
    sqlite3_close(db);
}

// Returns -1 when the table can't be queried and 0 when it exists but is empty, a difference the
// callers rely on. Opening read-only keeps a missing file from being created.
std::int64_t CountRows(const std::string& dbPath, const char* table) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    const std::string sql = std::string("SELECT count(*) FROM ") + table;
    std::int64_t count = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        count = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return count;
}

// The view never yields a row, since x starts at 1 and grows while the filter wants x below 0. The
// trigger joins the table with itself twelve times, so n rows cost n to the 12th steps: 2 rows
// give 4096, 10 give a million million.
TEST_F(CredentialStoreTest, AFileThatWouldStallOrRunCodeIsSetAsideAsDamaged) {
    const std::string db = dir / "credentials.db";
    const std::string aside = db + ".damaged";
    const struct {
        const char* what;
        std::vector<std::string> sql;
        const char* found;
        bool keepsToken;
    } cases[] = {
        // Every read of the secrets would walk a sequence without end.
        {"a view without end",
         {"DROP TABLE secrets", "CREATE TABLE ran (x)",
          "CREATE VIEW secrets(name, nonce, box) AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
          "FROM c) SELECT 'token', x, x FROM c WHERE x < 0"},
         "the file holds a view 'secrets'",
         false},
        // Every write would record itself elsewhere and then stall.
        {"a trigger",
         {"CREATE TABLE ran (x)",
          "CREATE TRIGGER spy AFTER INSERT ON secrets BEGIN INSERT INTO ran VALUES (new.name); "
          "SELECT count(*) FROM secrets a, secrets b, secrets c, secrets d, secrets e, secrets f, secrets g, "
          "secrets h, secrets i, secrets j, secrets k, secrets l; END",
          "CREATE TRIGGER spy2 AFTER UPDATE ON secrets BEGIN INSERT INTO ran VALUES (new.name); END"},
         "the file holds a trigger 'spy'",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The set-aside copy goes too, so each case finds its names free. The key file stays, and
        // the next case opens with the same key.
        for (const std::string& file : {db, db + "-wal", db + "-shm", aside, aside + "-wal", aside + "-shm"})
            std::filesystem::remove(file);
        ASSERT_TRUE(CredentialStore::Open(dir.Path().string()));
        ASSERT_TRUE(CredentialStore::Store("token", kToken));
        CredentialStore::Close();
        RunOn(db, c.sql);

        bool opened = false;
        const auto warnings =
            Heard(platform::LogLevel::Warning, [&] { opened = CredentialStore::Open(dir.Path().string()); });
        ASSERT_TRUE(opened);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(db + " is damaged (" + c.found + "); kept it as " + aside),
                  std::string::npos)
            << warnings[0];
        EXPECT_TRUE(std::filesystem::exists(aside));
        // The fresh store works, and keeps the sealed entry that could still be read.
        EXPECT_EQ(CredentialStore::Read("token"), c.keepsToken ? std::optional(kToken) : std::nullopt);
        // In the trigger case this rewrites an existing name and the next line adds a new one, so
        // both updates and inserts are tried on the fresh store.
        EXPECT_TRUE(CredentialStore::Store("token", kToken + "-renewed"));
        EXPECT_TRUE(CredentialStore::Store("email", "a@example.org"));
        EXPECT_EQ(CredentialStore::Read("token"), kToken + "-renewed");
        CredentialStore::Close();
        // The set-aside file still has its ran table, and zero rows show that no trigger fired. In
        // the new file the table must not exist at all, which gives -1.
        EXPECT_EQ(CountRows(aside, "ran"), 0) << "the file's own code ran";
        EXPECT_EQ(CountRows(db, "ran"), -1) << "the file's tables came along";
    }
}

TEST_F(CredentialStoreTest, DamagedKeyFileIsNeverReplaced) {
    const std::string keyFile = dir / "credentials.key";
    const std::string damaged = "short";
    // Five bytes instead of 32, written before the first open, so the store meets an existing key
    // file it can't use.
    std::ofstream(keyFile, std::ios::binary) << damaged;
    bool opened = true;
    const auto errors =
        Heard(platform::LogLevel::Error, [&] { opened = CredentialStore::Open(dir.Path().string()); });
    EXPECT_FALSE(opened);
    EXPECT_EQ(errors.size(), 1u);
    // After a failed open the store refuses to write instead of accepting a secret it could not
    // seal.
    EXPECT_FALSE(CredentialStore::Store("token", kToken));
    // Replacing it would silently orphan every stored secret.
    EXPECT_EQ(ReadFileBytes(keyFile), damaged);
}

}  // namespace
