// Connections of every kind against a real bubbles-server: half-sent requests are cut off at the header
// deadline, connections beyond the limit are told no at once, and a server started with few file
// handles raises its limit and keeps its connections below it.
#include <gtest/gtest.h>

#include <memory>

#include "raw_http.h"
#include "server_process.h"

namespace {

using testing_support::ChildProcess;
using testing_support::RawAnswer;
using testing_support::RawHttpConnection;
using testing_support::RoomServerProcess;

constexpr auto kAnswerWait = std::chrono::seconds(10);
const std::string kHalfHead = "GET /v1/me HTTP/1.1\r\nHost: 127.0.0.1\r\n";  // the blank line never comes

std::vector<std::unique_ptr<RawHttpConnection>> HalfSent(int port, int count) {
    std::vector<std::unique_ptr<RawHttpConnection>> conns;
    for (int i = 0; i < count; ++i) {
        conns.push_back(std::make_unique<RawHttpConnection>(port));
        EXPECT_TRUE(conns.back()->SendBytes(kHalfHead));
    }
    return conns;
}

// A connection over the limit gets a 503 or is closed, without waiting for anything.
void ExpectToldNo(int port) {
    RawHttpConnection c(port);
    c.SendBytes(kHalfHead + "\r\n");
    const RawAnswer a = c.Read(kAnswerWait);
    if (a.status != 0) {
        EXPECT_EQ(a.status, 503) << a.body;
    } else {
        EXPECT_TRUE(c.closed()) << "neither answered nor closed";
    }
}

// Waits for the server to have let go of closed connections: a request is answered again.
bool AnsweredAgain(int port) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        RawHttpConnection c(port);
        c.Send("GET", "/v1/me");
        if (c.Read(kAnswerWait).status == 401) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(ConnectionLimits, AHalfSentRequestIsCutOffAtTheHeaderDeadline) {
    RoomServerProcess server({"--header-timeout", "1"});
    ASSERT_GT(server.port(), 0);
    RawHttpConnection c(server.port());
    ASSERT_TRUE(c.SendBytes(kHalfHead));
    EXPECT_TRUE(c.WaitForClose(std::chrono::seconds(20)));
}

TEST(ConnectionLimits, MaxSocketsCountsPlainHttpAndHalfSentRequests) {
    RoomServerProcess server({"--max-sockets", "20"});
    ASSERT_GT(server.port(), 0);
    auto held = HalfSent(server.port(), 20);
    ExpectToldNo(server.port());
    held.clear();
    EXPECT_TRUE(AnsweredAgain(server.port()));
}

TEST(ConnectionLimits, FewFileHandlesAreRaisedAndConnectionsStayBelowTheLimit) {
    // A soft limit of 64 under a hard one of 200: the server raises it to 200 and holds 136 connections.
    std::vector<std::string> args = {
        "/bin/sh",          "-c",     "ulimit -S -n 64 && ulimit -H -n 200 && exec \"$0\" \"$@\"",
        BUBBLES_SERVER_EXE, "--bind", "127.0.0.1",
        "--port",           "0",      "--no-accounts"};
    ChildProcess server(args);
    const auto listening = server.WaitForLine("listening on 127.0.0.1:", std::chrono::seconds(10));
    ASSERT_TRUE(listening);
    const int port = std::atoi(listening->c_str() + listening->rfind(':') + 1);
    EXPECT_TRUE(server.WaitForLine("connections at most 136 (open files 200)", std::chrono::seconds(1)));

    auto held = HalfSent(port, 136);
    for (int i = 0; i < 5; ++i) ExpectToldNo(port);
    EXPECT_TRUE(server.WaitForLine("refusing connections", kAnswerWait));
    held.clear();
    // Plain requests, once the held connections are gone (404: no account service here).
    bool answered = false;
    for (int attempt = 0; attempt < 200 && !answered; ++attempt) {
        RawHttpConnection c(port);
        c.Send("GET", "/v1/me");
        answered = c.Read(kAnswerWait).status == 404;
        if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(answered);
    EXPECT_TRUE(server.Running());
}

}  // namespace
