// Reading a settings record: a file that is missing, unparsable, of the wrong type or out of range leaves
// the record exactly as it was and names the file in its one-line reason.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/json_file.h"
#include "temp_dir.h"

namespace {
struct Record {
    int count = 3;
    std::string name = "built-in";
};

// The first callback takes the fields and the second judges the filled record, where an empty
// string means it is valid. The reason it gives ends up in the error after the file's path.
bool ReadRecord(const std::string& path, Record& out, std::string& error) {
    return platform::ReadJsonRecord(
        path, out, error,
        [](const nlohmann::json& j, Record& r) {
            platform::TakeJson(j, "count", r.count);
            platform::TakeJson(j, "name", r.name);
        },
        [](const Record& r) {
            return r.count < 1 ? std::string("count must be at least 1") : std::string();
        });
}
}  // namespace

TEST(JsonRecordTest, ABadFileLeavesTheRecordWholeAndSaysWhy) {
    testing_support::TempDir dir;
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file at all
        const char* reason;
    };
    for (const Case& c :
         {Case{"missing", nullptr, "cannot open "}, Case{"not json", "{count: ", ": "},
          Case{"wrong type", R"({"name": "x", "count": "two"})", ": "},
          Case{"out of range", R"({"name": "x", "count": 0})", ": count must be at least 1"}}) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / (std::string(c.name) + ".json");
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before it is read.
        if (c.text) std::ofstream(path) << c.text;
        Record r;
        // Differs from the default of 3, so a record reset to its defaults would be noticed too.
        r.count = 9;
        std::string error;
        EXPECT_FALSE(ReadRecord(path, r, error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(r.count, 9);
        EXPECT_EQ(r.name, "built-in") << "nothing taken from a file that is not good as a whole";
    }
}

TEST(JsonRecordTest, AGoodFileReplacesOnlyTheKeysItNames) {
    testing_support::TempDir dir;
    const std::string path = dir / "good.json";
    std::ofstream(path) << R"({"count": 5})";
    Record r;
    // The file has no such key, so this value must survive, and it differs from the default to
    // show that.
    r.name = "kept";
    std::string error;
    ASSERT_TRUE(ReadRecord(path, r, error)) << error;
    EXPECT_EQ(r.count, 5);
    EXPECT_EQ(r.name, "kept");
}
