// The score requests on a real bubbles-server: their body limit and their own pool of verifiers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "raw_http.h"
#include "server_process.h"

namespace {

using nlohmann::json;
using testing_support::RawHttpConnection;
using testing_support::RoomServerProcess;

constexpr auto kAnswerWithin = std::chrono::seconds(10);

struct Account {
    std::string userId;
    std::string token;
};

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

std::string Replay(const std::string& accountId, int match) {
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
                {"digest", "d"}}
        .dump();
}

TEST(ScoreHttp, AReplayMayBe256KiBEverythingElseStaysWithin64KiB) {
    RoomServerProcess server;
    ASSERT_GT(server.port(), 0);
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
        conn.Send("POST", c.target, std::string(c.bytes, ' '));
        EXPECT_EQ(conn.Read(kAnswerWithin).status, c.status) << c.target << " " << c.bytes;
    }
}

TEST(ScoreHttp, AFullVerificationPoolAnswers503AtOnceAndSignInDoesNotWait) {
    // A verifier that says when it has started, then never answers.
    const auto dir =
        std::filesystem::temp_directory_path() / ("bubbles-verify-hang-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto script = dir / "bubbles-verify";
    {
        std::ofstream out(script);
        out << "#!/bin/sh\necho > " << (dir / "started").string() << "\nexec " << BUBBLES_SANDBOX_PROBE_EXE
            << " hang\n";
    }
    chmod(script.c_str(), 0755);
    RoomServerProcess server({"--verifier", script.string(), "--verify-threads", "1", "--verify-queue", "1",
                              "--verify-cpu-sec", "60"});
    ASSERT_GT(server.port(), 0);
    const Account ann = SignUp(server.port(), "Ann");

    RawHttpConnection running(server.port(), "127.0.0.2");
    running.Send("POST", "/v1/scores", Replay(ann.userId, 1), ann.token);
    for (int i = 0; i < 1000 && !std::filesystem::exists(dir / "started"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(std::filesystem::exists(dir / "started"));
    // One more may wait; whichever of the next two comes second has no room and is answered at once.
    RawHttpConnection second(server.port(), "127.0.0.3");
    RawHttpConnection third(server.port(), "127.0.0.4");
    second.Send("POST", "/v1/scores", Replay(ann.userId, 2), ann.token);
    third.Send("POST", "/v1/scores", Replay(ann.userId, 3), ann.token);
    RawHttpConnection* answered = nullptr;
    for (int i = 0; i < 2000 && !answered; ++i) {
        if (second.Pump()) answered = &second;
        if (!answered && third.Pump()) answered = &third;
        if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(answered, nullptr);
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
    EXPECT_FALSE(running.Pump());
    EXPECT_FALSE(queued.Pump());
    server.process().Kill();  // the hanging verifiers end with it
    std::filesystem::remove_all(dir);
}

}  // namespace
