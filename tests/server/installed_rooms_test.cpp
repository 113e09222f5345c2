// An installed server reads the room types installed with it, in share/bubbles-server beside its bin
// folder, before the source tree's (a package built where its sources are).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../platform/installed_tree.h"
#include "../platform/temp_dir.h"
#include "server_process.h"

namespace {

using testing_support::ChildProcess;

TEST(InstalledRooms, TheServerInBinReadsShareBubblesServerRoomsJson) {
    testing_support::TempDir dir;
    const auto prefix = dir.Path() / "usr";
    const auto server = testing_support::InstallProgram(prefix, "bin", BUBBLES_SERVER_EXE);
    const auto rooms = prefix / "share" / "bubbles-server" / "rooms.json";
    std::filesystem::create_directories(rooms.parent_path());
    std::ofstream(rooms) << R"({"roomTypes": []})";

    ChildProcess child({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1 >/dev/null", server.string(), "--port", "0",
                        "--no-accounts"});
    child.WaitForLine("bubbles-server", std::chrono::seconds(20));
    EXPECT_EQ(child.WaitForExit(std::chrono::seconds(20)), 2);
    ASSERT_FALSE(child.Lines().empty());
    EXPECT_NE(child.Lines().front().find(rooms.string()), std::string::npos) << child.Lines().front();
}

}  // namespace
