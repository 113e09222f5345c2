// The soak driver (scripts/soak.sh runs it for minutes) in a few seconds against a real server: ten rooms
// playing fast, leaving and dropping, the malformed clients that the server deals with at once, the check at
// the end and the stop on SIGTERM. The long run stays outside the suite.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>

#include "../platform/temp_dir.h"
#include "server_process.h"

using namespace testing_support;

namespace {

TEST(RoomSoakDriver, ShortRunPassesAndStopsTheServerCleanly) {
#ifndef BUBBLES_ROOM_SOAK_EXE
    GTEST_SKIP() << "built without the load tools (BUBBLES_BENCHMARKS off)";
#else
    RoomServerProcess server({"--quiet"});
    ASSERT_GT(server.port(), 0);
    ChildProcess driver({BUBBLES_ROOM_SOAK_EXE, "--port", std::to_string(server.port()), "--server-pid",
                         std::to_string(server.process().pid()), "--rooms", "10", "--seconds", "4",
                         "--sample", "1", "--call-period-ms", "60", "--malformed", "quick", "--seed", "3"});
    const auto verdict = driver.WaitForLine("soak ", std::chrono::seconds(25));
    std::string output;
    for (const auto& line : driver.Lines()) output += line + "\n";
    ASSERT_TRUE(verdict.has_value()) << output;
    EXPECT_EQ(verdict->rfind("soak PASSED", 0), 0u) << output;
    // It ends by itself (a sanitized build takes a moment to check its memory on the way out).
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (driver.Running() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(driver.Stop(), 0) << output;
    // Calls every 60 ms make matches short enough for leaves, drops and comebacks within the run.
    EXPECT_NE(output.find("malformed clients, one at a time:"), std::string::npos) << output;
    EXPECT_EQ(output.find(" 0 created"), std::string::npos) << output;
    EXPECT_EQ(server.process().Stop(), 0);
    EXPECT_TRUE(server.process().WaitForLine("stopped", std::chrono::seconds(1)));
#endif
}

TEST(RoomSoakDriver, TheHostilePhaseOnTwoNodesRidesOutARedisRestart) {
#ifndef BUBBLES_ROOM_SOAK_EXE
    GTEST_SKIP() << "built without the load tools (BUBBLES_BENCHMARKS off)";
#else
    if (!RedisInstalled()) GTEST_SKIP() << "redis-server is not installed (scripts/setup.sh installs it)";
    RedisProcess redis;
    ASSERT_TRUE(redis.ready());
    TempDir dir;
    const std::string pidFile = dir / "redis.pid";
    std::ofstream(pidFile) << redis.pid() << "\n";
    const std::string at = redis.address();
    // The bounds per client address as they are by default: each player slot has an address of its own.
    RoomServerProcess nodeA({"--quiet", "--redis", at, "--name", "node-a"});
    RoomServerProcess nodeB({"--quiet", "--redis", at, "--name", "node-b"});
    ASSERT_GT(nodeA.port(), 0);
    ASSERT_GT(nodeB.port(), 0);
    ChildProcess driver({BUBBLES_ROOM_SOAK_EXE,
                         "--port",
                         std::to_string(nodeA.port()),
                         "--server-pid",
                         std::to_string(nodeA.process().pid()),
                         "--port-b",
                         std::to_string(nodeB.port()),
                         "--server-pid-b",
                         std::to_string(nodeB.process().pid()),
                         "--rooms",
                         "20",
                         "--seconds",
                         "9",
                         "--sample",
                         "1",
                         "--call-period-ms",
                         "60",
                         "--malformed",
                         "none",
                         "--address-per-slot",
                         "--squat",
                         "100",
                         "--slow-readers",
                         "1",
                         "--redis-pid-file",
                         pidFile,
                         "--redis-host",
                         redis.host(),
                         "--redis-port",
                         std::to_string(redis.port()),
                         "--redis-restart-at",
                         "2",
                         "--redis-down",
                         "1",
                         "--seed",
                         "5"});
    const auto verdict = driver.WaitForLine("soak ", std::chrono::seconds(90));
    std::string output;
    for (const auto& line : driver.Lines()) output += line + "\n";
    // The driver started Redis again itself.
    int restarted = 0;
    std::ifstream(pidFile) >> restarted;
    if (restarted > 0 && restarted != redis.pid()) kill(restarted, SIGTERM);
    ASSERT_TRUE(verdict.has_value()) << output;
    EXPECT_EQ(verdict->rfind("soak PASSED", 0), 0u) << output;
    EXPECT_NE(output.find(
                  "squatter from 127.0.0.70: 100 connections tried, 64 welcomed, 36 refused, 16 rooms held"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("redis: SIGTERM at"), std::string::npos) << output;
    EXPECT_EQ(nodeA.process().Stop(), 0);
    EXPECT_EQ(nodeB.process().Stop(), 0);
    for (auto* node : {&nodeA, &nodeB}) {
        EXPECT_TRUE(node->process().WaitForLine("lost", std::chrono::seconds(1))) << "the outage was seen";
        EXPECT_TRUE(node->process().WaitForLine("rooms registered again", std::chrono::seconds(1)));
    }
#endif
}

}  // namespace
