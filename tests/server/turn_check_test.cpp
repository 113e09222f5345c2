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

TEST(KeepPlaceTest, EachMemberGetsAPlaceTokenAndOnlyAKeptPlaceCanBeTakenBack) {
    RoomServerProcess server;
    ASSERT_GT(server.port(), 0);
    TestClient a("Ann"), b("Bob"), c("Cleo");
    std::vector<std::string> tokens;
    for (auto* client : {&a, &b}) {
        client->service.RegisterRpc(
            0, "RejoinToken", {ArgType::String},
            [&tokens](const std::vector<platform::RpcArg>& args, const platform::RpcInfo& info) {
                if (info.Sender.ActorNumber == 0) tokens.push_back(std::get<std::string>(args[0]));
            });
    }
    ASSERT_TRUE(ConnectToMaster(a, server.port()));
    ASSERT_TRUE(ConnectToMaster(b, server.port()));
    ASSERT_TRUE(ConnectToMaster(c, server.port()));
    ASSERT_TRUE(a.service.CreateRoom("Room 3333"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Saw("JoinedRoom"); }));
    ASSERT_TRUE(b.service.JoinRoom("Room 3333"));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return tokens.size() == 2u; }));
    EXPECT_NE(tokens[0], tokens[1]);
    EXPECT_EQ(tokens[0].size(), 32u);
    // A made-up token, and the token of a member who is still there, take nothing.
    ASSERT_TRUE(c.service.JoinRoom("rejoin:0123456789abcdef0123456789abcdef"));
    ASSERT_TRUE(PumpUntil({&c}, [&] { return c.Count("JoinRoomFailed") == 1; }));
    ASSERT_TRUE(c.service.JoinRoom("rejoin:" + tokens[1]));
    ASSERT_TRUE(PumpUntil({&c}, [&] { return c.Count("JoinRoomFailed") == 2; }));
    EXPECT_EQ(c.events.back(),
              "JoinRoomFailed:" + std::to_string(static_cast<int>(platform::FailureCode::RoomNotFound)));
    // Leaving with a goodbye is leaving at once: the other hears it, no place is kept.
    ASSERT_TRUE(b.service.Disconnect());
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a.Saw("PlayerLeft:Bob"); }));
    ASSERT_TRUE(c.service.JoinRoom("rejoin:" + tokens[1]));
    ASSERT_TRUE(PumpUntil({&c}, [&] { return c.Count("JoinRoomFailed") == 3; }));
}
