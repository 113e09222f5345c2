// The room knows whose turn it is: turn calls from the other member are never relayed.
#include <gtest/gtest.h>

#include "room_client_fixture.h"

using namespace testing_support;
using platform::RpcTarget;
using platform::net::ArgType;

TEST(TurnCheckTest, OnlyThePlayerWhoseTurnItIsMovesAndTheTurnChangeHandsItOver) {
    RoomServerProcess server;
    ASSERT_GT(server.port(), 0);
    TestClient a("Ann"), b("Bob");
    for (auto* c : {&a, &b}) {
        c->Listen("TryTapBubble", {ArgType::Float, ArgType::Float});
        c->Listen("ChangeTurn", {});
        c->Listen("SetEnemyScore", {ArgType::Int});
    }
    ASSERT_TRUE(ConnectToMaster(a, server.port()));
    ASSERT_TRUE(ConnectToMaster(b, server.port()));
    ASSERT_TRUE(a.service.CreateRoom("Room 2222"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Saw("JoinedRoom"); }));
    ASSERT_TRUE(b.service.JoinRoom("Room 2222"));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return b.Saw("JoinedRoom"); }));

    auto taps = [](const TestClient& c) {
        std::vector<float> xs;
        for (const auto& call : c.calls)
            if (call.method == "TryTapBubble") xs.push_back(std::get<float>(call.args[0]));
        return xs;
    };
    auto heard = [](const TestClient& c, const std::string& method) {
        int n = 0;
        for (const auto& call : c.calls) n += call.method == method ? 1 : 0;
        return n;
    };
    // Bob (not the master) moves first: a modified client. A call outside the turn rule follows, to
    // know when the server has taken his calls (each connection's calls are handled in order).
    ASSERT_TRUE(b.service.Rpc(1, "TryTapBubble", RpcTarget::All, {1.0f, 0.0f}));
    ASSERT_TRUE(b.service.Rpc(1, "ChangeTurn", RpcTarget::All));
    ASSERT_TRUE(b.service.Rpc(1, "SetEnemyScore", RpcTarget::Others, {std::int32_t{1}}));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return heard(a, "SetEnemyScore") == 1; }));
    // Ann moves and hands the turn over; her late tap after that is the one out of turn now.
    ASSERT_TRUE(a.service.Rpc(1, "TryTapBubble", RpcTarget::All, {2.0f, 0.0f}));
    ASSERT_TRUE(a.service.Rpc(1, "ChangeTurn", RpcTarget::All));
    ASSERT_TRUE(a.service.Rpc(1, "TryTapBubble", RpcTarget::All, {3.0f, 0.0f}));
    ASSERT_TRUE(a.service.Rpc(1, "SetEnemyScore", RpcTarget::Others, {std::int32_t{2}}));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return heard(b, "SetEnemyScore") == 1; }));
    ASSERT_TRUE(b.service.Rpc(1, "TryTapBubble", RpcTarget::All, {4.0f, 0.0f}));
    ASSERT_TRUE(b.service.Rpc(1, "SetEnemyScore", RpcTarget::Others, {std::int32_t{7}}));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return heard(a, "SetEnemyScore") == 2; }));
    PumpFor({&a, &b}, std::chrono::milliseconds(100));

    EXPECT_EQ(taps(a), (std::vector<float>{2.0f, 4.0f}));
    EXPECT_EQ(taps(b), (std::vector<float>{2.0f, 4.0f}));
    EXPECT_EQ(a.calls.back().method, "SetEnemyScore");
    EXPECT_TRUE(a.service.InRoom() && b.service.InRoom()) << "a dropped move closes no connection";
    EXPECT_TRUE(server.process().WaitForLine("TryTapBubble out of turn", std::chrono::seconds(2)));
}
