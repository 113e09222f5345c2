// Where the game finds the server it starts on this machine, for each way the two are laid out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "../platform/temp_dir.h"
#include "net/embedded_server.h"

namespace {

// The temporary stream closes at the end of its statement, so the file is complete before chmod.
// Mode 0644 leaves it readable but without any execute bit.
void Program(const std::filesystem::path& path, bool executable = true) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\n";
    chmod(path.c_str(), executable ? 0755 : 0644);
}

TEST(ServerExecutable, TheGameFindsTheServerInstalledWithIt) {
    const struct {
        const char* layout;
        const char* game;
        const char* server;
        bool executable;
        bool found;
    } cases[] = {
        {"Debian: the game in games, the server in bin", "usr/games/bubbles", "usr/bin/bubbles-server", true,
         true},
        {"one bin folder (cmake --install)", "local/bin/bubbles", "local/bin/bubbles-server", true, true},
        {"the build tree", "build/bubbles", "build/server/bubbles-server", true, true},
        {"a server that cannot run", "usr/games/bubbles", "usr/bin/bubbles-server", false, false},
        {"a server of another prefix", "usr/games/bubbles", "opt/bin/bubbles-server", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        // A new folder for each row, so a server placed by an earlier row cannot be found by a
        // later one.
        testing_support::TempDir dir;
        Program(dir.Path() / c.game);
        Program(dir.Path() / c.server, c.executable);
        // The paths are compared as text: for usr/games/bubbles the answer must read
        // usr/bin/bubbles-server under the folder, with no ".." left in it. Not found is an empty
        // string.
        EXPECT_EQ(platform::FindServerExecutableBeside((dir.Path() / c.game).string()),
                  c.found ? (dir.Path() / c.server).string() : std::string());
    }
}

}  // namespace
