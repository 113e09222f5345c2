// The score requests on a real bubbles-server: their body limit and their own pool of verifiers.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "../platform/temp_dir.h"
#include "raw_http.h"
#include "server_process.h"

namespace {

using nlohmann::json;
using testing_support::RawHttpConnection;
using testing_support::RoomServerProcess;

// Bounds the reads whose answer may still be on its way. It is long so that a slow machine does
// not fail a test, and it costs nothing when the answer comes sooner.
constexpr auto kAnswerWithin = std::chrono::seconds(10);

struct Account {
    std::string userId;
    std::string token;
};

// The name also makes the e-mail address, so a name can sign up once per database. A refusal is
// recorded as a failure but does not stop the caller: a JSON error body without these fields
// leaves both strings empty.
Account SignUp(int port, const std::string& name) {
    RawHttpConnection c(port);
    c.Send(
        "POST", "/v1/signup",
        json{{"email", name + "@example.org"}, {"password", "correct horse"}, {"displayName", name}}.dump());
    const auto a = c.Read(kAnswerWithin);
    EXPECT_EQ(a.status, 201) << a.body;
    const json j = json::parse(a.body, nullptr, false);
    return {j.value("userId", ""), j.value("accessToken", "")};
}

// The match number decides both the id and the digest: match 1 gives 31 zeros and a 1, and the
// digest is "d" followed by that id. The same number is thus the same game again, and another
// number is a different game.
std::string Replay(const std::string& accountId, int match) {
    // 32 hex digits and the terminating NUL.
    char id[33];
    std::snprintf(id, sizeof id, "%032x", match);
    return json{{"format", "bubbles-replay"},
                {"formatVersion", 1},
                {"gameVersion", "0.1.0"},
                {"matchId", id},
                {"accountId", accountId},
                {"mode", "tap"},
                {"seed", 1},
                {"score", 10},
                {"finishedAt", "2027-01-02T08:00:00Z"},
                {"digest", std::string("d") + id}}
        .dump();
}

TEST(ScoreHttp, AReplayMayBe256KiBEverythingElseStaysWithin64KiB) {
    RoomServerProcess server;
    ASSERT_GT(server.port(), 0);
    // The sizes stand on both sides of the replay limit: 262144 bytes are still read and 262145
    // are not. Sign-in refuses 100 KiB, well below what a replay may have, so the larger limit
    // belongs to the score route alone.
    const struct {
        const char* target;
        std::size_t bytes;
        int status;
    } cases[] = {
        {"/v1/scores", 200 * 1024, 401},  // read whole, then refused for want of a bearer
        {"/v1/scores", 256 * 1024, 401},
        {"/v1/scores", 256 * 1024 + 1, 413},
        {"/v1/signin", 100 * 1024, 413},
    };
    for (const auto& c : cases) {
        RawHttpConnection conn(server.port());
        // The body is blanks, not JSON, so a 401 also shows that the bearer is looked at before
        // the content is parsed.
        conn.Send("POST", c.target, std::string(c.bytes, ' '));
        EXPECT_EQ(conn.Read(kAnswerWithin).status, c.status) << c.target << " " << c.bytes;
    }
}

// A verifier that leaves a mark when it has started, then never answers.
class HangingVerifier {
  public:
    // Writes a shell script that the server runs in place of the verifier. The exec matters: the
    // probe takes over the shell's process, so ending the process the server started ends the hang
    // itself and not just a shell around it.
    HangingVerifier() {
        std::ofstream out(Path());
        out << "#!/bin/sh\necho > " << (dir_.Path() / "started").string() << "\nexec "
            << BUBBLES_SANDBOX_PROBE_EXE << " hang\n";
        // Closed before anyone can run it: the text must be on disk, and Linux refuses to execute
        // a file that is still open for writing.
        out.close();
        chmod(Path().c_str(), 0755);
    }
    std::string Path() const { return (dir_.Path() / "bubbles-verify").string(); }
    // Waits until a verification runs.
    bool WaitUntilStarted() const {
        // At most 2000 waits of 5 ms, about 10 s. The mark is never removed, so this tells of the
        // first verification only and returns at once after that.
        for (int i = 0; i < 2000 && !std::filesystem::exists(dir_.Path() / "started"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return std::filesystem::exists(dir_.Path() / "started");
    }

  private:
    // Holds the script and the mark. The tests declare the verifier before the server, so the
    // directory is destroyed after the server that uses it.
    testing_support::TempDir dir_;
};

TEST(ScoreHttp, AFullVerificationPoolAnswers503AtOnceAndSignInDoesNotWait) {
    HangingVerifier verifier;
    // One thread and one waiting place hold two submissions, so the third has to be turned away.
    // The CPU limit lies far above the 10 s waits of the test.
    RoomServerProcess server({"--verifier", verifier.Path(), "--verify-threads", "1", "--verify-queue", "1",
                              "--verify-cpu-sec", "60"});
    ASSERT_GT(server.port(), 0);
    const Account ann = SignUp(server.port(), "Ann");

    // Each submission comes from a loopback address of its own, so that the full pool refuses the
    // third one and not a bound per client.
    RawHttpConnection running(server.port(), "127.0.0.2");
    running.Send("POST", "/v1/scores", Replay(ann.userId, 1), ann.token);
    // The first must have left the queue before the others are sent. Otherwise it could still hold
    // the only waiting place, and both others might be refused.
    ASSERT_TRUE(verifier.WaitUntilStarted());
    // One more may wait; whichever of the next two comes second has no room and is answered at once.
    RawHttpConnection second(server.port(), "127.0.0.3");
    RawHttpConnection third(server.port(), "127.0.0.4");
    second.Send("POST", "/v1/scores", Replay(ann.userId, 2), ann.token);
    third.Send("POST", "/v1/scores", Replay(ann.userId, 3), ann.token);
    RawHttpConnection* answered = nullptr;
    // Which of the two is refused depends on the order of arrival, so both are polled without
    // blocking on either, for about 10 s.
    for (int i = 0; i < 2000 && !answered; ++i) {
        if (second.Pump()) answered = &second;
        if (!answered && third.Pump()) answered = &third;
        if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(answered, nullptr);
    // Pump has reported a complete answer, so there is nothing to wait for.
    const auto busy = answered->Read(std::chrono::milliseconds(0));
    EXPECT_EQ(busy.status, 503) << busy.body;
    EXPECT_EQ(json::parse(busy.body, nullptr, false).value("error", ""), "server_busy");
    EXPECT_EQ(busy.headers.count("retry-after"), 1u);
    RawHttpConnection& queued = answered == &second ? third : second;
    // Sign-in and the boards have threads of their own.
    RawHttpConnection board(server.port());
    board.Send("GET", "/v1/leaderboards?mode=tap&period=all");
    EXPECT_EQ(board.Read(kAnswerWithin).status, 200);
    RawHttpConnection me(server.port());
    me.Send("GET", "/v1/me", "", ann.token);
    EXPECT_EQ(me.Read(kAnswerWithin).status, 200);
    // The first two submissions must still be pending. Had either been answered, the requests
    // above would not have been served beside a full pool.
    EXPECT_FALSE(running.Pump());
    EXPECT_FALSE(queued.Pump());
    server.process().Kill();  // the hanging verifiers end with it
}

TEST(ScoreHttp, OneMatchSentManyTimesAtOnceCountsOnce) {
    // The stand-in verifier takes the replay's word: this is about filing, not about the replay.
    testing_support::TempDir dir;
    const std::string db = (dir.Path() / "accounts.db").string();
    RoomServerProcess server(
        {"--accounts-db", db, "--verifier", BUBBLES_SANDBOX_PROBE_EXE, "--verify-threads", "4"});
    ASSERT_GT(server.port(), 0);
    const Account ann = SignUp(server.port(), "Ann");
    std::vector<std::unique_ptr<RawHttpConnection>> sends;
    for (int i = 0; i < 8; ++i) {
        // From several client addresses, so that the per-client bound of the queue admits them all.
        sends.push_back(
            std::make_unique<RawHttpConnection>(server.port(), "127.0.1." + std::to_string(1 + i / 2)));
        ASSERT_TRUE(sends.back()->Send("POST", "/v1/scores", Replay(ann.userId, 1), ann.token));
    }
    for (auto& s : sends) {
        const auto a = s->Read(kAnswerWithin);
        EXPECT_EQ(a.status, 200) << a.body;
        EXPECT_EQ(json::parse(a.body, nullptr, false).value("rank", 0), 1);
    }
    // The rows are counted in the database itself. A board shows an account once with its best
    // score, so it would look right even if the match had been filed eight times.
    sqlite3* file = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &file), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(file, "SELECT COUNT(*) FROM scores", -1, &count, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 1);
    sqlite3_finalize(count);
    sqlite3_close(file);
}

TEST(ScoreHttp, StoppingEndsAVerificationUnderWayWith503) {
    HangingVerifier verifier;
    RoomServerProcess server({"--verifier", verifier.Path(), "--verify-cpu-sec", "60"});
    ASSERT_GT(server.port(), 0);
    const Account ann = SignUp(server.port(), "Ann");
    RawHttpConnection c(server.port());
    c.Send("POST", "/v1/scores", Replay(ann.userId, 1), ann.token);
    ASSERT_TRUE(verifier.WaitUntilStarted());
    // SIGTERM; a server still waiting for its verifier after 5 s would be killed (-1).
    EXPECT_EQ(server.process().Stop(), 0);
    // The process has already exited, so this reads what it sent before closing the connection.
    const auto a = c.Read(kAnswerWithin);
    EXPECT_EQ(a.status, 503) << a.body;
    EXPECT_EQ(a.headers.count("retry-after"), 1u);
}

TEST(ScoreHttp, AServerKilledWhileVerifyingFilesNothingAndTheRetryCountsOnce) {
    testing_support::TempDir dir;
    const std::string db = (dir.Path() / "accounts.db").string();
    // Outlives the first server: the same id and token are used with the second one, which knows
    // them only from the shared database.
    Account ann;
    {
        // The inner scope ends the first server and its verifier before the second server opens
        // the same database.
        HangingVerifier verifier;
        RoomServerProcess server(
            {"--accounts-db", db, "--verifier", verifier.Path(), "--verify-cpu-sec", "60"});
        ASSERT_GT(server.port(), 0);
        ann = SignUp(server.port(), "Ann");
        RawHttpConnection c(server.port());
        c.Send("POST", "/v1/scores", Replay(ann.userId, 1), ann.token);
        ASSERT_TRUE(verifier.WaitUntilStarted());
        server.process().Kill();
        EXPECT_EQ(c.Read(kAnswerWithin).status, 0);  // no answer: the game keeps it and sends it again
    }
    // The stand-in verifier takes the replay's word: this is about what the server files, not the replay.
    RoomServerProcess server({"--accounts-db", db, "--verifier", BUBBLES_SANDBOX_PROBE_EXE});
    ASSERT_GT(server.port(), 0);
    auto board = [&] {
        RawHttpConnection c(server.port());
        c.Send("GET", "/v1/leaderboards?mode=tap&period=all");
        return json::parse(c.Read(kAnswerWithin).body, nullptr, false);
    };
    // The killed server must not have filed the score before its verification was done.
    EXPECT_TRUE(board()["entries"].empty());
    // The first round files the match; the other two are retries of a filed one and must get the
    // same rank.
    for (int i = 0; i < 3; ++i) {
        RawHttpConnection c(server.port());
        c.Send("POST", "/v1/scores", Replay(ann.userId, 1), ann.token);
        const auto a = c.Read(kAnswerWithin);
        EXPECT_EQ(a.status, 200) << a.body;
        EXPECT_EQ(json::parse(a.body, nullptr, false)["rank"], 1);
    }
    const json entries = board()["entries"];
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["userId"], ann.userId);
}

}  // namespace
