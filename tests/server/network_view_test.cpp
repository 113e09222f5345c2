// Network views: calls addressed to a view reach the object carrying it, and nothing once it is gone.
#include "net/network_view.h"

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/world.h"
#include "room_client_fixture.h"

using namespace testing_support;

namespace {

// The sign of a lost call is the warning the client logs, so the test counts warnings beside taps:
// a call must show up as one or the other.
TEST(NetworkView, CallsReachTheViewUntilItsObjectIsDestroyed) {
    RoomServerProcess server;
    ASSERT_GT(server.port(), 0);
    auto& world = platform::World::Get();
    platform::World::Reset();
    TestClient a("Ann");
    world.AddSystem(&a.service);
    std::vector<std::string> warnings;
    // The listener writes into `warnings` by reference, so it has to be removed before the test
    // returns.
    const int listener = platform::AddLogListener([&](platform::LogLevel level, const std::string& line) {
        // Only the game's calls: the server's own (the rejoin token) have no receiver here either.
        if (level == platform::LogLevel::Warning && line.find("TryTapBubble") != std::string::npos)
            warnings.push_back(line);
    });
    auto& board = world.CreateObject("Board");
    auto& view = board.AddComponent<platform::NetworkView>(7, &a.service);
    std::vector<std::pair<float, float>> taps;
    view.AddRpc("TryTapBubble", {platform::net::ArgType::Float, platform::net::ArgType::Float},
                [&](const std::vector<platform::RpcArg>& args, const platform::RpcInfo&) {
                    taps.emplace_back(std::get<float>(args[0]), std::get<float>(args[1]));
                });
    // Waiting runs frames, because the client's service is a system of the world and gets its turn
    // there; a plain sleep would not move it on. The condition is asked once more at the end, so
    // success in the last frame still counts.
    auto frameUntil = [&](const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < end) {
            world.RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    ASSERT_TRUE(a.service.Connect(TestClient::At(server.port())));
    ASSERT_TRUE(frameUntil([&] { return a.service.IsConnectedAndReady(); }));
    ASSERT_TRUE(a.service.CreateRoom("Views"));
    ASSERT_TRUE(frameUntil([&] { return a.service.InRoom(); }));

    ASSERT_TRUE(view.RPC("TryTapBubble", platform::RpcTarget::All, {1.0f, 2.0f}));
    // The same method on another view is someone else's.
    ASSERT_TRUE(a.service.Rpc(8, "TryTapBubble", platform::RpcTarget::All, {3.0f, 4.0f}));
    // The test counts on the call to view 7, sent first, having been handled by the time the
    // warning for view 8 appears.
    ASSERT_TRUE(frameUntil([&] { return warnings.size() == 1u; }));
    EXPECT_EQ(taps, (std::vector<std::pair<float, float>>{{1.0f, 2.0f}}));

    platform::Destroy(&board);
    world.RunFrame();
    // This goes through the service because `view` refers to a component of the destroyed board
    // and must not be used any more.
    ASSERT_TRUE(a.service.Rpc(7, "TryTapBubble", platform::RpcTarget::All, {5.0f, 6.0f}));
    ASSERT_TRUE(frameUntil([&] { return warnings.size() == 2u; }));
    EXPECT_EQ(taps.size(), 1u);
    EXPECT_NE(warnings.back().find("no receiver for remote call TryTapBubble on view 7"), std::string::npos);

    platform::RemoveLogListener(listener);
    world.RemoveSystem(&a.service);
    platform::World::Reset();
}

}  // namespace
