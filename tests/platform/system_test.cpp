#include "platform/system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "temp_dir.h"

using testing_support::ScopedEnv;

namespace {

using platform::Application;

// A stand-in for xdg-open that writes its argument count and first argument to a file.
std::string InstallFakeXdgOpen(const testing_support::TempDir& dir, const std::string& out) {
    const std::string script = dir / "xdg-open";
    std::ofstream s(script);
    s << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out << ".part' && mv '" << out << ".part' '" << out
      << "'\n";
    s.close();
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return dir.Path().string() + ":/usr/bin:/bin";
}

TEST(Application, OpenURLPassesTheAddressAsOneArgument) {
    testing_support::TempDir dir;
    const std::string out = dir / "args.txt";
    ScopedEnv path("PATH", InstallFakeXdgOpen(dir, out));

    // Shell syntax and spaces must reach the program untouched.
    const std::string address = "https://example.org/a b?q=1&r=2;touch \"$HOME/pwned\" `id` $(id)";
    ASSERT_TRUE(Application::OpenURL(address));
    // The fake browser runs on its own; give it a generous while to write its arguments down.
    for (int i = 0; i < 1000 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(testing_support::ReadFileBytes(out), "1\n" + address + "\n");
}

TEST(Application, OpenURLRefusesWhatItCannotOpen) {
    testing_support::TempDir dir;
    {
        ScopedEnv path("PATH", InstallFakeXdgOpen(dir, dir / "args.txt"));
        for (const std::string& bad :
             {std::string(), std::string("--help"), std::string("https://x\n--manual")})
            EXPECT_FALSE(Application::OpenURL(bad)) << bad;
    }
    testing_support::TempDir emptyDir;
    ScopedEnv path("PATH", emptyDir.Path().string());
    EXPECT_FALSE(Application::OpenURL("https://example.org"));  // no xdg-open anywhere
}

TEST(Application, AssetDirFollowsTheEnvironment) {
    {
        ScopedEnv assets("BUBBLES_ASSETS", "/opt/bubbles/assets");
        EXPECT_EQ(Application::AssetDir(), "/opt/bubbles/assets");
    }
    ScopedEnv assets("BUBBLES_ASSETS", "");
    EXPECT_EQ(Application::AssetDir(), BUBBLES_ASSET_DIR);
}

}  // namespace
