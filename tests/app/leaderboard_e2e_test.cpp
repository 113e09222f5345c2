// Real processes end to end: a signed-in player finishes a tap game in the real game, its replay goes to a
// real bubbles-server, which plays it again with the real verifier before the score counts, and the
// leaderboard window shows it. A busy service keeps the match on the device; a forged one is refused
// and dropped and never reaches the board.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../platform/temp_dir.h"
#include "../server/server_process.h"
#include "cli_runner.h"
#include "platform/prefs.h"
#include "profile/score_queue.h"
#include "signed_up_player.h"

namespace {

using nlohmann::json;
using testing_support::Play;
using testing_support::ScriptedRun;
using testing_support::TempDir;

bool Mentions(const ScriptedRun& run, const std::string& text) {
    return run.err.find(text) != std::string::npos;
}

// From the menu into a tap game, then double taps across the board until its clock runs out.
std::string TapGameFromTheMenu() {
    std::string script = "0 tap \"Tap game\"\n";
    char line[96];
    double at = 2.0;
    for (int y = 200; y < 900; y += 70) {
        for (int x = 60; x < 500; x += 70, at += 0.6) {
            std::snprintf(line, sizeof line, "%.1f tap %d %d\n%.1f tap %d %d\n", at, x, y, at + 0.2, x, y);
            script += line;
        }
    }
    return script;
}

class LeaderboardEndToEndTest : public ::testing::Test {
  protected:
    // A server on the test's own account file, so a restarted one knows the same players.
    std::unique_ptr<testing_support::RoomServerProcess> StartServer(const std::string& verifier) {
        auto server = std::make_unique<testing_support::RoomServerProcess>(
            std::vector<std::string>{"--accounts-db", dir_ / "accounts.db", "--verifier", verifier});
        platform::Prefs::Open(dir_ / "prefs.db");
        platform::Prefs::SetInt("RoomServerPort", server->port());
        platform::Prefs::Close();
        return server;
    }
    std::vector<std::string> Queue(const std::string& account) {
        platform::Prefs::Open(dir_ / "prefs.db");
        auto ids = bubbles::ScoreQueue::MatchIds(account);
        platform::Prefs::Close();
        return ids;
    }
    TempDir dir_;
};

TEST_F(LeaderboardEndToEndTest, ASignedInPlayersTapGameIsVerifiedBeforeItShowsAndAForgedOneNever) {
    // Ann signs up while the service has no verifier: every submission is answered 503.
    auto server = StartServer(dir_ / "no-such-verifier");
    ASSERT_GT(server->port(), 0);
    const ScriptedRun signUp = testing_support::SignUpAnn(dir_, server->port());
    const auto signed_ = signUp.Of("signed");
    ASSERT_EQ(signed_.size(), 1u) << signUp.err;
    const std::string ann = signed_[0]["userId"];
    platform::Prefs::Open(dir_ / "prefs.db");
    platform::Prefs::SetInt("TutorialTap", 1);
    platform::Prefs::Close();

    // She plays a tap game to its end; the match waits on the device.
    const std::string replayPath = dir_ / "match.json";
    const ScriptedRun game = Play(TapGameFromTheMenu(), dir_, 120, "--seed 3 --record " + replayPath);
    ASSERT_EQ(game.exitCode, 0) << game.err;
    ASSERT_EQ(game.Of("end").size(), 1u) << game.err;
    const int score = game.Of("end")[0]["score"];
    ASSERT_GT(score, 0);
    const json replay = json::parse(testing_support::ReadAll(replayPath));
    ASSERT_EQ(replay["accountId"], ann);
    ASSERT_EQ(replay["score"], score);
    EXPECT_TRUE(Mentions(game, "kept for later (503 server_busy)")) << game.err;
    EXPECT_EQ(Queue(ann), std::vector<std::string>{replay["matchId"]});

    // Two forged copies with a better score wait behind it: one claims other events (another digest),
    // the other is the same game under a match id of its own.
    const std::string digest = replay["digest"];
    json forged = replay;
    forged["score"] = score + 500;
    forged["matchId"] = "00000000000000000000000000000001";
    forged["digest"] = (digest[0] == '0' ? "1" : "0") + digest.substr(1);
    json copied = replay;
    copied["score"] = score + 500;
    copied["matchId"] = "00000000000000000000000000000002";
    platform::Prefs::Open(dir_ / "prefs.db");
    bubbles::ScoreQueue::Add(ann, forged["matchId"], forged.dump());
    bubbles::ScoreQueue::Add(ann, copied["matchId"], copied.dump());
    platform::Prefs::Close();

    // With the verifier back, the next start sends all three: the real one is taken, the forged one
    // refused and dropped, the copy answered as the game already filed; the board shows her real score,
    // marked as hers.
    server.reset();
    server = StartServer(BUBBLES_VERIFY_EXE);
    ASSERT_GT(server->port(), 0);
    const ScriptedRun board = Play("1 tap \"Leaderboards\"\n", dir_, 4);
    ASSERT_EQ(board.exitCode, 0) << board.err;
    EXPECT_TRUE(Mentions(board, "match " + replay["matchId"].get<std::string>() + " recorded (rank 1, best " +
                                    std::to_string(score) + ")"))
        << board.err;
    EXPECT_TRUE(Mentions(board, "match 00000000000000000000000000000001 refused (422 replay_rejected: "))
        << board.err;
    EXPECT_TRUE(Mentions(board, "match 00000000000000000000000000000002 recorded (rank 1, best " +
                                    std::to_string(score) + ")"))
        << board.err;
    EXPECT_TRUE(Queue(ann).empty());
    const auto lines = board.Of("leaderboard");
    ASSERT_FALSE(lines.empty()) << board.err;
    const json& shown = lines.back();
    EXPECT_EQ(shown["status"], "fresh");
    EXPECT_EQ(shown["mode"], "tap");
    ASSERT_EQ(shown["rows"].size(), 1u) << shown.dump();
    EXPECT_EQ(shown["rows"][0]["name"], "Ann");
    EXPECT_EQ(shown["rows"][0]["score"], score);
    EXPECT_TRUE(shown["rows"][0]["mine"].get<bool>());

    // The same match sent again (its answer lost on the way) is answered alike and still counts once.
    platform::Prefs::Open(dir_ / "prefs.db");
    bubbles::ScoreQueue::Add(ann, replay["matchId"], replay.dump());
    platform::Prefs::Close();
    const ScriptedRun again = Play("1 tap \"Leaderboards\"\n1.5 tap \"All time\"\n", dir_, 4);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_TRUE(Mentions(again, "recorded (rank 1, best " + std::to_string(score) + ")")) << again.err;
    EXPECT_TRUE(Queue(ann).empty());
    const auto allTime = again.Of("leaderboard").back();
    EXPECT_EQ(allTime["period"], "all");
    ASSERT_EQ(allTime["rows"].size(), 1u);
    EXPECT_EQ(allTime["rows"][0]["score"], score);
}

}  // namespace
