// An installed game reads the assets installed with it, in share/bubbles beside its folder, before the
// source tree's: the Debian package puts it in /usr/games and them in /usr/share/bubbles/assets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../platform/installed_tree.h"
#include "cli_runner.h"

namespace {

using testing_support::RunGameProgram;

const std::string kRun =
    "--headless --scene TapGame --refill off --unlimited-time --board \"0:0=0;0:1=0;1:0=3;1:1=3;\" --taps "
    "\"0,0 0,0\" --print-state";

TEST(InstalledAssets, TheGameInGamesReadsShareBubblesAssets) {
    testing_support::TempDir dir;
    const auto prefix = dir.Path() / "usr";
    const auto game = testing_support::InstallProgram(prefix, "games", BUBBLES_EXE);
    const auto assets = prefix / "share" / "bubbles" / "assets";
    std::filesystem::create_directories(assets.parent_path());
    std::filesystem::copy(std::filesystem::path(BUBBLES_SOURCE_DIR) / "assets", assets,
                          std::filesystem::copy_options::recursive);
    const std::string env =
        "env -u BUBBLES_ASSETS SDL_AUDIODRIVER=dummy XDG_DATA_HOME=" + dir.Path().string() +
        " XDG_CACHE_HOME=" + dir.Path().string();
    auto run = [&](const std::string& exe, std::string* err) {
        return RunGameProgram(exe, kRun, dir, env, err);
    };
    std::string err;
    const auto fromSource = run(BUBBLES_EXE, &err);
    ASSERT_EQ(fromSource.exitCode, 0) << err;
    const auto installed = run(game.string(), &err);
    ASSERT_EQ(installed.exitCode, 0) << err;
    EXPECT_EQ(installed.out, fromSource.out);
    EXPECT_NE(installed.out.find("\"score\":40"), std::string::npos) << installed.out;

    // What it reads is the installed copy: a damaged file there is reported by its installed path.
    std::ofstream(assets / "tapgame.json", std::ios::trunc) << "{ not json";
    const auto damaged = run(game.string(), &err);
    EXPECT_NE(err.find((assets / "tapgame.json").string()), std::string::npos)
        << "exit " << damaged.exitCode << ", stderr: " << err;
}

}  // namespace
