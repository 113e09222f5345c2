// The real game against a real bubbles-server on loopback: a player signs up on the sign-in screen,
// starts again and is signed in by itself, then signs out from the menu.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "../platform/temp_dir.h"
#include "../server/server_process.h"
#include "platform/prefs.h"

namespace {

using nlohmann::json;

struct GameRun {
    int exitCode = -1;
    std::vector<json> events;
    std::string err;
    std::vector<std::string> Scenes() const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.value("event", "") == "scene") out.push_back(e.value("name", ""));
        return out;
    }
    std::vector<json> Of(const std::string& kind) const {
        std::vector<json> out;
        for (const auto& e : events)
            if (e.value("event", "") == kind) out.push_back(e);
        return out;
    }
};

GameRun Play(const std::string& script, const testing_support::TempDir& dir, float seconds) {
    const std::string scriptPath = dir / "script.txt";
    std::ofstream(scriptPath) << script;
    const std::string errPath = dir / "err.txt";
    const std::string cmd = "XDG_DATA_HOME=" + dir.Path().string() + " " + std::string(BUBBLES_EXE) +
                            " --headless --print-state --prefs " + (dir / "prefs.db") + " --seconds " +
                            std::to_string(seconds) + " --input " + scriptPath + " 2>" + errPath;
    GameRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::string out;
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        auto j = json::parse(line, nullptr, false);
        if (j.is_object()) r.events.push_back(std::move(j));
    }
    r.err = testing_support::ReadFileBytes(errPath);
    return r;
}

int StoredInt(const testing_support::TempDir& dir, const std::string& key) {
    platform::Prefs::Open(dir / "prefs.db");
    const int v = platform::Prefs::GetInt(key);
    platform::Prefs::Close();
    return v;
}

using Names = std::vector<std::string>;

TEST(AccountFlowTest, SignUpRestartSignedInThenSignOut) {
    testing_support::RoomServerProcess server;
    ASSERT_GT(server.port(), 0);
    testing_support::TempDir dir;
    platform::Prefs::Open(dir / "prefs.db");
    platform::Prefs::SetInt("RoomServerPort", server.port());
    platform::Prefs::SetInt("RoomServerEmbedded", 0);
    platform::Prefs::Close();

    // The consent toggle sits left of its label on the sign-up panel (540 x 960 reference screen).
    const GameRun first = Play(
        "0 tap \"Sign up\"\n"
        "0.5 type \"E-mail\" \"ann@example.org\"\n"
        "0.5 type \"Name\" \"Ann\"\n"
        "0.5 type \"Password\" \"correct horse\"\n"
        "0.5 type \"Confirm password\" \"correct horse\"\n"
        "1.0 tap 90 560\n"
        "1.5 tap \"Create account\"\n",
        dir, 8);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_TRUE(first.Of("popup").empty()) << (first.Of("popup").empty() ? "" : first.Of("popup")[0].dump());
    const auto signedIn = first.Of("signed");
    ASSERT_EQ(signedIn.size(), 1u) << first.err;
    EXPECT_EQ(signedIn[0]["name"], "Ann");
    EXPECT_NE(signedIn[0]["userId"], "Guest");
    EXPECT_EQ(first.Scenes(), (Names{"First", "SignIn", "Menu"}));
    EXPECT_EQ(first.err.find("correct horse"), std::string::npos) << "no password in any log line";
    EXPECT_EQ(StoredInt(dir, "LOGGED"), 1);

    // A restart signs in again with the remembered address and password and goes on to the menu.
    const GameRun second = Play("", dir, 4);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.Scenes(), (Names{"First", "SignIn", "Menu"}));
    const auto again = second.Of("signed");
    ASSERT_EQ(again.size(), 1u) << second.err;
    EXPECT_EQ(again[0]["userId"], signedIn[0]["userId"]);
    EXPECT_EQ(again[0]["name"], "Ann");
    EXPECT_EQ(second.err.find("correct horse"), std::string::npos);

    // Signing out from the menu's profile window leads back to the sign-in screen as the guest.
    const GameRun third = Play("0 tap \"Profile\"\n0 tap \"Log out\"\n", dir, 6);
    ASSERT_EQ(third.exitCode, 0) << third.err;
    EXPECT_EQ(third.Scenes(), (Names{"First", "SignIn", "Menu", "SignIn"}));
    EXPECT_EQ(StoredInt(dir, "LOGGED"), 0);

    // Signed out, the next start stays on the sign-in screen.
    const GameRun fourth = Play("", dir, 3);
    EXPECT_EQ(fourth.Scenes(), (Names{"First", "SignIn"}));
}

}  // namespace
