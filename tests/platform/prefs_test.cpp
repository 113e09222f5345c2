/*
 * Drives the static Prefs store against real files in a temporary directory. Most tests follow one
 * path: open a file, write through the typed setters, end the session by Close or by killing the
 * process, then open again and read back. Others hand Open a path it cannot use or a file damaged
 * beforehand, and use a log listener to check what was reported. Prefs is shared by the whole
 * process, so the fixture closes it after each test, and a test that checks durability must reopen
 * the file before it reads.
 */
#include "platform/prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "platform/log.h"
#include "temp_dir.h"

namespace {

using platform::Prefs;
using Value = std::variant<int, float, std::string>;

struct Entry {
    std::string key;
    Value value;
};

// Keys and values that break string-built SQL, text handling or float round trips.
const std::vector<Entry>& Entries() {
    // The string with a NUL gets its length of 3 explicitly, since a plain literal would end at
    // the "a". The last entry uses the empty key, which has to work like any other.
    static const std::vector<Entry> entries = {
        {"highScore", 123456},
        {"minInt", INT_MIN},
        {"volume", 0.1f},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"infinite", std::numeric_limits<float>::infinity()},
        {"playerName", std::string("Алёна")},
        {"empty", std::string()},
        {"it's'); DROP TABLE prefs;--", std::string("x'); DELETE FROM prefs;--")},
        {"nul", std::string("a\0b", 3)},
        {"", 7},
    };
    return entries;
}

void Set(const Entry& e) {
    // A variant holds one alternative at a time and get_if gives null for the rest, so exactly one
    // of these three setters runs.
    if (const int* i = std::get_if<int>(&e.value)) Prefs::SetInt(e.key, *i);
    if (const float* f = std::get_if<float>(&e.value)) Prefs::SetFloat(e.key, *f);
    if (const std::string* s = std::get_if<std::string>(&e.value)) Prefs::SetString(e.key, *s);
}

// Every getter: its own type returns the value, the others their defaults.
void ExpectStored(const Entry& e) {
    SCOPED_TRACE("key: " + e.key);
    EXPECT_TRUE(Prefs::HasKey(e.key));
    // The fallbacks -42, -4.5 and "default" occur in no entry, so a default can't pass for a
    // stored value. For "volume" the expected results are -42 from GetInt, 0.1 from GetFloat and
    // "default" from GetString.
    const int intValue = std::holds_alternative<int>(e.value) ? std::get<int>(e.value) : -42;
    const float floatValue = std::holds_alternative<float>(e.value) ? std::get<float>(e.value) : -4.5f;
    const std::string stringValue =
        std::holds_alternative<std::string>(e.value) ? std::get<std::string>(e.value) : "default";
    EXPECT_EQ(Prefs::GetInt(e.key, -42), intValue);
    EXPECT_EQ(Prefs::GetFloat(e.key, -4.5f), floatValue);
    EXPECT_EQ(Prefs::GetString(e.key, "default"), stringValue);
}

class PrefsTest : public testing::Test {
  protected:
    // Runs before the members are destroyed, so the store lets go of its file before the temporary
    // directory goes away.
    void TearDown() override { Prefs::Close(); }
    testing_support::TempDir dir;
    testing_support::ScopedDataHome dataHome{dir.Path()};
    // Nothing here creates nested/folder, so the tests that open this path also require Open to
    // make missing parent directories.
    std::string path = dir / "nested/folder/prefs.db";
};

TEST_F(PrefsTest, ValuesSurviveCloseAndReopen) {
    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_EQ(Prefs::Path(), path);
    for (const Entry& e : Entries()) Set(e);
    Prefs::SetString("highScore", "overwritten first");  // a later set replaces value and type
    // Puts back the value listed in Entries, so the loop after reopening can check this key like
    // the others.
    Prefs::SetInt("highScore", 123456);
    Prefs::SetFloat("removed", 1.0f);
    Prefs::DeleteKey("removed");
    // NaN compares unequal to itself, so it can't be an entry checked with EXPECT_EQ and gets its
    // own isnan check below.
    Prefs::SetFloat("notANumber", std::nanf(""));
    Prefs::Close();

    ASSERT_TRUE(Prefs::Open(path));
    for (const Entry& e : Entries()) ExpectStored(e);
    EXPECT_FALSE(Prefs::HasKey("removed"));
    EXPECT_EQ(Prefs::GetFloat("removed", 2.0f), 2.0f);
    EXPECT_TRUE(std::isnan(Prefs::GetFloat("notANumber")));

    Prefs::DeleteAll();
    // Reopening shows that DeleteAll reached the file and did not just empty something held in
    // memory.
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(path));
    for (const Entry& e : Entries()) EXPECT_FALSE(Prefs::HasKey(e.key)) << e.key;
}

TEST_F(PrefsTest, ValuesSurviveAKilledProcess) {
    // The fork comes before the parent opens the store, because an SQLite connection must not be
    // carried across a fork. The child makes no assertions, as a failure recorded there would not
    // reach the parent's test result.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // No Close, no Save, no exit handlers: only what each Set already committed.
        Prefs::Open(path);
        Prefs::SetString("highScore", "replaced below");
        for (const Entry& e : Entries()) Set(e);
        Prefs::SetInt("removed", 1);
        Prefs::DeleteKey("removed");
        // SIGKILL can't be caught, so no destructor or flush runs. Were raise to return, _exit
        // would end the child normally and the WIFSIGNALED check would fail.
        raise(SIGKILL);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    ASSERT_TRUE(Prefs::Open(path));
    for (const Entry& e : Entries()) ExpectStored(e);
    EXPECT_FALSE(Prefs::HasKey("removed"));
}

TEST_F(PrefsTest, SaveLeavesEverythingInTheMainFile) {
    ASSERT_TRUE(Prefs::Open(path));
    Prefs::SetInt("coins", 250);
    Prefs::Save();
    // A copy of the main file alone, without its write-ahead log, must already hold the value.
    const std::string copy = dir / "copy.db";
    // The store is still open here. Closing the last SQLite connection moves the log into the main
    // file by itself, which would hide whether Save had done it.
    std::filesystem::copy_file(path, copy);
    ASSERT_TRUE(Prefs::Open(copy));
    EXPECT_EQ(Prefs::GetInt("coins"), 250);
}

TEST_F(PrefsTest, UnopenablePathKeepsValuesInMemory) {
    // Two ways to fail: a path whose parent is a plain file, so no directory can be made there,
    // and a path that is itself a directory.
    const std::string aFile = dir / "plain-file";
    std::ofstream(aFile) << "not a folder";
    std::filesystem::create_directories(dir / "a-folder.db");

    for (const std::string& bad : {aFile + "/prefs.db", dir / "a-folder.db"}) {
        SCOPED_TRACE(bad);
        std::vector<std::string> errors;
        // The listener has to receive messages even while logging is switched off. It captures the
        // local vector by reference, so it must be removed before the vector goes out of scope.
        const int listener = platform::AddLogListener([&](platform::LogLevel level, const std::string& text) {
            if (level == platform::LogLevel::Error) errors.push_back(text);
        });
        platform::SetLogEnabled(false);
        // The result is kept and checked later, since an early return from an assertion here would
        // leave the listener registered and logging off.
        const bool opened = Prefs::Open(bad);
        Prefs::SetInt("lives", 3);
        platform::SetLogEnabled(true);
        platform::RemoveLogListener(listener);

        EXPECT_FALSE(opened);
        // One error covers both calls: SetInt on the failed store must not report the problem a
        // second time.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(bad), std::string::npos) << errors[0];
        // An empty path marks a store that has no file behind it.
        EXPECT_EQ(Prefs::Path(), "");
        EXPECT_EQ(Prefs::GetInt("lives"), 3);
    }
    // Nothing was moved or made next to them.
    EXPECT_FALSE(std::filesystem::exists(dir / "a-folder.db.damaged"));
}

TEST_F(PrefsTest, ADamagedFileIsKeptAsideAndAFreshStoreTakesItsPlace) {
    const std::string path = dir / "damaged.db";
    const std::string damagedBytes(4096, '\x5a');
    std::ofstream(path, std::ios::binary) << damagedBytes;
    std::vector<std::pair<platform::LogLevel, std::string>> lines;
    const int listener = platform::AddLogListener(
        [&](platform::LogLevel level, const std::string& text) { lines.emplace_back(level, text); });
    platform::SetLogEnabled(false);
    const bool opened = Prefs::Open(path);
    platform::SetLogEnabled(true);
    platform::RemoveLogListener(listener);

    ASSERT_TRUE(opened);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, platform::LogLevel::Warning);
    EXPECT_NE(lines[0].second.find(path + " is damaged"), std::string::npos) << lines[0].second;
    EXPECT_NE(lines[0].second.find("kept it as " + path + ".damaged"), std::string::npos) << lines[0].second;
    // The comparison covers every byte, so the old file must be set aside unchanged.
    EXPECT_EQ(testing_support::ReadFileBytes(path + ".damaged"), damagedBytes);
    // The fresh store is a real file again: values written now are there after reopening.
    EXPECT_EQ(Prefs::Path(), path);
    EXPECT_FALSE(Prefs::HasKey("lives"));
    Prefs::SetInt("lives", 4);
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_EQ(Prefs::GetInt("lives"), 4);
}

// A settings file whose table still reads but whose key index is scribbled over: reading works, every
// write fails. Such a file is replaced like any damaged one, and what it still held is carried over.
TEST_F(PrefsTest, AFileThatReadsButCannotBeWrittenIsReplacedKeepingWhatItHeld) {
    const std::string path = dir / "half-broken.db";
    int indexPage = 0, pageSize = 0;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // A TEXT primary key makes SQLite build a separate index, sqlite_autoindex_prefs_1, with
        // its own root page. That is what allows the index to be ruined while the table stays
        // readable.
        ASSERT_EQ(
            sqlite3_exec(db,
                         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                         "INSERT INTO prefs VALUES ('lives', 0, 3), ('name', 2, 'Ann');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        auto readInt = [](void* out, int, char** values, char**) {
            *static_cast<int*>(out) = std::atoi(values[0]);
            return 0;
        };
        sqlite3_exec(db, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_prefs_1'",
                     readInt, &indexPage, nullptr);
        sqlite3_exec(db, "PRAGMA page_size", readInt, &pageSize, nullptr);
        // Closed before the file is edited, so SQLite has no pending writes or cached pages for
        // it.
        sqlite3_close(db);
    }
    // Page 1 holds the file header and schema. A failed lookup would leave 0 here and make the
    // seek offset below negative.
    ASSERT_GT(indexPage, 1);
    {
        // Opening for both reading and writing keeps the contents, where output alone would
        // truncate the file.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        // SQLite numbers pages from 1, so page 3 with a page size of 4096 starts at byte 8192.
        file.seekp(static_cast<std::streamoff>(indexPage - 1) * pageSize);
        const std::string scribble(static_cast<size_t>(pageSize), '\x5a');
        file.write(scribble.data(), static_cast<std::streamsize>(scribble.size()));
    }

    std::vector<std::string> lines;
    const int listener =
        platform::AddLogListener([&](platform::LogLevel, const std::string& text) { lines.push_back(text); });
    platform::SetLogEnabled(false);
    ASSERT_TRUE(Prefs::Open(path));
    Prefs::SetInt("lives", 4);
    Prefs::Close();
    // The second open must find a sound file and log nothing, which is why the listener stays on
    // across both.
    ASSERT_TRUE(Prefs::Open(path));
    platform::SetLogEnabled(true);
    platform::RemoveLogListener(listener);

    ASSERT_EQ(lines.size(), 1u) << "one warning at the first open, none after";
    EXPECT_NE(lines[0].find("kept it as " + path + ".damaged"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("keeping the 2 values that could still be read"), std::string::npos) << lines[0];
    EXPECT_TRUE(std::filesystem::exists(path + ".damaged"));
    EXPECT_EQ(Prefs::GetInt("lives"), 4) << "the write after the damage reached the disk";
    EXPECT_EQ(Prefs::GetString("name"), "Ann");
}

// A header SQLite refuses ("unsupported file format") is damage too: without this the game would keep
// its settings in memory only on every start from then on.
TEST_F(PrefsTest, AFileWithAHeaderSqliteRefusesIsKeptAside) {
    const std::string path = dir / "odd-header.db";
    ASSERT_TRUE(Prefs::Open(path));
    Prefs::SetInt("lives", 3);
    Prefs::Save();
    // Closed before patching, so no leftover write-ahead log can cover the changed header bytes.
    Prefs::Close();
    {
        // Bytes 44 to 47: the schema format number, 1 to 4 in every SQLite file.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(44);
        // The field is big-endian, so these bytes read as 99, outside the valid 1 to 4. The
        // explicit length is needed because the literal begins with a NUL.
        file.write("\x00\x00\x00\x63", 4);
    }
    platform::SetLogEnabled(false);
    ASSERT_TRUE(Prefs::Open(path));
    platform::SetLogEnabled(true);
    EXPECT_TRUE(std::filesystem::exists(path + ".damaged"));
    Prefs::SetInt("lives", 4);
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_EQ(Prefs::GetInt("lives"), 4);
}

TEST_F(PrefsTest, ARelativeDataHomeIsIgnoredAsTheBaseDirectoryRulesSay) {
    // HOME points into the temporary directory, so the expected fallback does not depend on who
    // runs the test.
    const testing_support::ScopedEnv home("HOME", dir.Path().string());
    const std::string fallback = (dir.Path() / ".local" / "share" / "bubbles" / "prefs.db").string();
    for (const char* dataHome : {"relative/data", "./data", ""}) {
        SCOPED_TRACE(dataHome);
        const testing_support::ScopedEnv env("XDG_DATA_HOME", dataHome);
        // The environment changes between calls, so DefaultPath has to read it each time and not
        // remember its first answer.
        EXPECT_EQ(Prefs::DefaultPath(), fallback);
    }
    const testing_support::ScopedEnv absolute("XDG_DATA_HOME", (dir.Path() / "abs").string());
    EXPECT_EQ(Prefs::DefaultPath(), (dir.Path() / "abs" / "bubbles" / "prefs.db").string());
}

TEST_F(PrefsTest, FirstUseOpensTheDefaultPath) {
    const std::string expected = (dir.Path() / "bubbles" / "prefs.db").string();
    ASSERT_EQ(Prefs::DefaultPath(), expected);
    // Makes sure nothing is open, so the SetString that follows is what triggers the opening.
    Prefs::Close();
    Prefs::SetString("language", "de");
    EXPECT_EQ(Prefs::Path(), expected);
    Prefs::Close();
    // Opening the same path by name shows the value went to that file.
    ASSERT_TRUE(Prefs::Open(expected));
    EXPECT_EQ(Prefs::GetString("language"), "de");
}

}  // namespace
