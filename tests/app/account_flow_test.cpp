// The real game against a real bubbles-server on loopback: a player signs up on the sign-in screen,
// starts again and is signed in by itself, then signs out from the menu; the same with Google and
// Facebook at the server's development provider, the test playing the browser with plain HTTP.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "../net/browser_stand_in.h"
#include "../platform/temp_dir.h"
#include "../server/server_process.h"
#include "../server/tls_files.h"
#include "cli_runner.h"
#include "platform/prefs.h"
#include "signed_up_player.h"

namespace {

using nlohmann::json;

using GameRun = testing_support::ScriptedRun;

using testing_support::Play;
using testing_support::SignUpAnn;

// A run whose sign-in opens the browser: the test reads the address from the run's `browser` line while
// the game waits, follows it at the provider and delivers the redirect to the game's listener.
GameRun PlayWithBrowser(const std::string& script, const testing_support::TempDir& dir, float seconds,
                        testing_support::BrowserVisit& visit, const std::string& caFile = "") {
    const std::string scriptPath = dir / "script.txt";
    std::ofstream(scriptPath) << script;
    testing_support::ChildProcess game({"env", "XDG_DATA_HOME=" + dir.Path().string(), BUBBLES_EXE,
                                        "--headless", "--print-state", "--prefs", dir / "prefs.db",
                                        "--seconds", std::to_string(seconds), "--input", scriptPath});
    GameRun r;
    if (const auto line = game.WaitForLine("\"event\":\"browser\"", std::chrono::seconds(20))) {
        const json browser = json::parse(*line, nullptr, false);
        visit = testing_support::FollowAuthorization(browser.value("url", ""), caFile);
    }
    for (int i = 0; i < 3000 && game.Running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    r.exitCode = game.Stop();
    for (const auto& line : game.Lines()) {
        auto j = json::parse(line, nullptr, false);
        if (j.is_object()) {
            r.events.push_back(std::move(j));
        } else {
            r.err += line + "\n";
        }
    }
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
    const GameRun first = SignUpAnn(dir, server.port());
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_TRUE(first.Of("popup").empty()) << (first.Of("popup").empty() ? "" : first.Of("popup")[0].dump());
    const auto signedIn = first.Of("signed");
    ASSERT_EQ(signedIn.size(), 1u) << first.err;
    EXPECT_EQ(signedIn[0]["name"], "Ann");
    EXPECT_NE(signedIn[0]["userId"], "Guest");
    EXPECT_EQ(first.Scenes(), (Names{"First", "SignIn", "Menu"}));
    EXPECT_EQ(first.err.find("correct horse"), std::string::npos) << "no password in any log line";
    EXPECT_EQ(StoredInt(dir, "LOGGED"), 1);

    // A restart signs in again with the remembered address and password and goes on to the menu; the
    // gun game's way out through the sign-in screen goes on to the menu too.
    const GameRun second = Play("0 tap \"Gun game\"\n0 tap \"Skip\"\n0 tap \"Menu\"\n", dir, 10);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.Scenes(),
              (Names{"First", "SignIn", "Menu", "GunTutorial", "GunGame", "SignIn", "Menu"}));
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

// A remembered account the service no longer takes: the player sees why and stays on the sign-in
// screen, signed out.
TEST(AccountFlowTest, ARefusedRememberedSignInKeepsThePlayerOnTheSignInScreen) {
    testing_support::TempDir dir;
    {
        testing_support::RoomServerProcess first;
        ASSERT_GT(first.port(), 0);
        const GameRun signUp = SignUpAnn(dir, first.port());
        ASSERT_EQ(signUp.Of("signed").size(), 1u) << signUp.err;
        ASSERT_EQ(StoredInt(dir, "LOGGED"), 1);
    }
    // Another service, which never saw the account.
    testing_support::RoomServerProcess second;
    ASSERT_GT(second.port(), 0);
    platform::Prefs::Open(dir / "prefs.db");
    platform::Prefs::SetInt("RoomServerPort", second.port());
    platform::Prefs::Close();
    const GameRun run = Play("", dir, 4);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto popups = run.Of("popup");
    ASSERT_EQ(popups.size(), 1u) << run.err;
    EXPECT_EQ(popups[0]["title"], "Oops");
    EXPECT_TRUE(run.Of("signed").empty());
    EXPECT_EQ(run.Scenes(), (Names{"First", "SignIn"}));
    EXPECT_EQ(StoredInt(dir, "LOGGED"), 0);
}

// A popup holds the screen: a tap beside it, on "Play as guest" under the shade, does nothing.
TEST(AccountFlowTest, APopupHoldsTheScreen) {
    testing_support::TempDir dir;
    const GameRun run = Play("2 tap \"Sign in\"\n3 tap 270 723\n", dir, 5);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.Of("popup").size(), 1u) << run.err;
    EXPECT_EQ(run.Scenes(), (Names{"First", "SignIn"}));
}

class BrowserSignInTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        ASSERT_GT(server_.port(), 0);
        platform::Prefs::Open(dir_ / "prefs.db");
        platform::Prefs::SetInt("RoomServerPort", server_.port());
        platform::Prefs::SetInt("RoomServerEmbedded", 0);
        platform::Prefs::Close();
    }
    testing_support::RoomServerProcess server_{{"--dev-idp"}};
    testing_support::TempDir dir_;
};

TEST_P(BrowserSignInTest, SignsInThroughTheBrowserRestartsSignedInAndSignsOut) {
    const std::string provider = GetParam();
    const int kind = provider == "Google" ? 2 : 3;
    testing_support::BrowserVisit visit;
    const GameRun first = PlayWithBrowser("0 tap \"Sign in with " + provider + "\"\n", dir_, 6, visit);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const auto browser = first.Of("browser");
    ASSERT_EQ(browser.size(), 1u) << first.err;
    const std::string issuer = "http://127.0.0.1:" + std::to_string(server_.port()) + "/dev-idp/authorize?";
    EXPECT_EQ(browser[0]["url"].get<std::string>().rfind(issuer, 0), 0u) << browser[0].dump();
    EXPECT_EQ(visit.providerStatus, 302);
    EXPECT_EQ(visit.redirect.rfind("http://127.0.0.1:", 0), 0u) << visit.redirect;
    EXPECT_EQ(visit.listenerStatus, 200);
    EXPECT_TRUE(first.Of("popup").empty()) << (first.Of("popup").empty() ? "" : first.Of("popup")[0].dump());
    const auto signedIn = first.Of("signed");
    ASSERT_EQ(signedIn.size(), 1u) << first.err;
    EXPECT_EQ(signedIn[0]["name"], "Dev Player");
    EXPECT_NE(signedIn[0]["userId"], "Guest");
    EXPECT_EQ(first.Scenes(), (Names{"First", "SignIn", "Menu"}));
    EXPECT_EQ(StoredInt(dir_, "LOGGED"), kind);
    EXPECT_EQ(first.err.find("eyJ"), std::string::npos) << "no token in any log line";

    // A restart is signed in again without the browser and goes on to the menu.
    const GameRun second = Play("", dir_, 4);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_TRUE(second.Of("browser").empty());
    EXPECT_EQ(second.Scenes(), (Names{"First", "SignIn", "Menu"}));
    EXPECT_EQ(StoredInt(dir_, "LOGGED"), kind);
    if (kind == 3) {
        // The remembered Facebook login signs in to the service again by itself.
        const auto again = second.Of("signed");
        ASSERT_EQ(again.size(), 1u) << second.err;
        EXPECT_EQ(again[0]["userId"], signedIn[0]["userId"]);
        EXPECT_EQ(again[0]["name"], "Dev Player");
    }

    // Signing out leads back to the sign-in screen as the guest, and the next start stays there.
    const GameRun third = Play("0 tap \"Profile\"\n0 tap \"Log out\"\n", dir_, 6);
    ASSERT_EQ(third.exitCode, 0) << third.err;
    EXPECT_EQ(third.Scenes(), (Names{"First", "SignIn", "Menu", "SignIn"}));
    EXPECT_EQ(StoredInt(dir_, "LOGGED"), 0);
    const GameRun fourth = Play("", dir_, 3);
    EXPECT_EQ(fourth.Scenes(), (Names{"First", "SignIn"}));
    EXPECT_TRUE(fourth.Of("signed").empty());
}

INSTANTIATE_TEST_SUITE_P(Providers, BrowserSignInTest, ::testing::Values("Google", "Facebook"));

// With the account server behind TLS, its development provider is an https issuer that the game
// reaches over TLS too, trusting the deployment's CA.
TEST(BrowserSignInOverTls, GoogleSignsInAtTheServersHttpsProvider) {
    testing_support::TlsFiles tls;
    ASSERT_TRUE(tls.ok()) << "openssl could not make a test certificate";
    testing_support::RoomServerProcess server(
        {"--tls-cert", tls.cert(), "--tls-key", tls.key(), "--dev-idp"});
    ASSERT_GT(server.port(), 0);
    testing_support::TempDir dir;
    platform::Prefs::Open(dir / "prefs.db");
    platform::Prefs::SetInt("RoomServerPort", server.port());
    platform::Prefs::SetInt("RoomServerEmbedded", 0);
    platform::Prefs::SetInt("RoomServerTls", 1);
    platform::Prefs::SetString("RoomServerCaFile", tls.cert());
    platform::Prefs::Close();
    testing_support::BrowserVisit visit;
    const GameRun run = PlayWithBrowser("0 tap \"Sign in with Google\"\n", dir, 6, visit, tls.cert());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto browser = run.Of("browser");
    ASSERT_EQ(browser.size(), 1u) << run.err;
    EXPECT_EQ(browser[0]["url"].get<std::string>().rfind(
                  "https://127.0.0.1:" + std::to_string(server.port()) + "/dev-idp/", 0),
              0u);
    EXPECT_EQ(visit.listenerStatus, 200) << visit.redirect;
    const auto signedIn = run.Of("signed");
    ASSERT_EQ(signedIn.size(), 1u) << run.err;
    EXPECT_EQ(signedIn[0]["name"], "Dev Player");
    EXPECT_EQ(StoredInt(dir, "LOGGED"), 2);
}

}  // namespace
