// The soak driver (scripts/soak.sh runs it for minutes) in a few seconds against a real server: ten rooms
// playing fast, leaving and dropping, the malformed clients that the server deals with at once, the check at
// the end and the stop on SIGTERM. The long run stays outside the suite.
#include <gtest/gtest.h>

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

}  // namespace
