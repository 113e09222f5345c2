// The loader timing file: both loaders' longest waits and the pictures they wait for; a bad file keeps the
// built-in timing whole and says why.
#include "shell/loader_config.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../platform/temp_dir.h"

using shell::LoaderConfig;

// Writes small JSON files into a temporary directory and reads them through
// shell::ReadLoaderConfig, which fills a caller's config and an error text. A value present in the
// file replaces the caller's, while a loader the file does not mention keeps what the caller had
// set. A bad value makes the read return false, name the path in the error and leave both waits at
// their defaults.
TEST(LoaderConfigTest, ReadsBothLoadersAndKeepsWhatAFileLeavesOut) {
    testing_support::TempDir dir;
    const std::string path = dir / "loaders.json";
    std::ofstream(path) << R"({"first": {"longestSec": 0.25, "waitFor": ["background", "button"]}})";
    LoaderConfig c;
    c.menu.waitFor = {"panel"};
    std::string error;
    ASSERT_TRUE(shell::ReadLoaderConfig(path, c, error)) << error;
    EXPECT_FLOAT_EQ(c.first.longestSec, 0.25f);
    EXPECT_EQ(c.first.waitFor, (std::vector<std::string>{"background", "button"}));
    EXPECT_EQ(c.menu.waitFor, (std::vector<std::string>{"panel"}));
}

TEST(LoaderConfigTest, ABadFileLeavesTheTimingWhole) {
    testing_support::TempDir dir;
    struct Case {
        const char* name;
        const char* text;
    };
    for (const Case& k :
         {Case{"negative", R"({"first": {"longestSec": -1}})"},
          Case{"a stall", R"({"menu": {"longestSec": 60}})"},
          Case{"names not a list", R"({"menu": {"waitFor": "panel"}})"},
          Case{"half good", R"({"first": {"longestSec": 0.1}, "menu": {"longestSec": "x"}})"}}) {
        SCOPED_TRACE(k.name);
        const std::string path = dir / (std::string(k.name) + ".json");
        std::ofstream(path) << k.text;
        LoaderConfig c;
        std::string error;
        EXPECT_FALSE(shell::ReadLoaderConfig(path, c, error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        // The "half good" case matters most here: its first wait of 0.1 is valid and its menu wait
        // is a string, so a reader that stored values as it went would leave 0.1 behind instead of
        // the default.
        EXPECT_FLOAT_EQ(c.first.longestSec, LoaderConfig{}.first.longestSec);
        EXPECT_FLOAT_EQ(c.menu.longestSec, LoaderConfig{}.menu.longestSec);
    }
}
