// Two bubbles-server nodes sharing one real redis-server: players on different nodes meet in one room.
#include <gtest/gtest.h>

#include "room_client_fixture.h"

using namespace testing_support;
using platform::RpcTarget;
using platform::net::ArgType;

namespace {

class ScaleOutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!RedisInstalled()) GTEST_SKIP() << "redis-server is not installed (scripts/setup.sh installs it)";
        redis.emplace();
        ASSERT_TRUE(redis->ready()) << "redis-server did not start";
        const std::string at = redis->address();
        nodeA.emplace(std::vector<std::string>{"--redis", at, "--name", "node-a"});
        nodeB.emplace(std::vector<std::string>{"--redis", at, "--name", "node-b"});
        ASSERT_GT(nodeA->port(), 0);
        ASSERT_GT(nodeB->port(), 0);
    }

    std::optional<RedisProcess> redis;
    std::optional<RoomServerProcess> nodeA, nodeB;
};

TEST_F(ScaleOutTest, PlayersOnTwoNodesMeetInOneRoomAndExchangeCalls) {
    TestClient ann("Ann"), bob("Bob");
    for (auto* c : {&ann, &bob}) c->Listen("BoardHash", {ArgType::Int, ArgType::Int});
    ASSERT_TRUE(ConnectToMaster(ann, nodeA->port()));
    ASSERT_TRUE(ConnectToMaster(bob, nodeB->port()));

    ASSERT_TRUE(ann.service.JoinRandomRoom());
    ASSERT_TRUE(PumpUntil({&ann}, [&] { return ann.Count("JoinRandomFailed") == 1; }));
    ASSERT_TRUE(ann.service.CreateRoom("Room 4321"));
    ASSERT_TRUE(PumpUntil({&ann}, [&] { return ann.Saw("JoinedRoom"); }));

    // Bob's node holds no room; the directory sends him to Ann's node, out of the game's sight.
    ASSERT_TRUE(bob.service.JoinRandomRoom());
    ASSERT_TRUE(
        PumpUntil({&ann, &bob}, [&] { return bob.Saw("JoinedRoom") && ann.Saw("PlayerEntered:Bob"); }));
    EXPECT_EQ(bob.events, (std::vector<std::string>{"Connected", "ConnectedToMaster", "JoinedRoom"}));
    EXPECT_EQ(bob.service.CurrentRoom()->Name, "Room 4321");
    EXPECT_EQ(bob.service.CurrentRoom()->PlayerCount(), 2);
    EXPECT_TRUE(ann.service.IsMasterClient());
    EXPECT_FALSE(bob.service.IsMasterClient());
    EXPECT_TRUE(nodeB->process().WaitForLine("sent to 127.0.0.1:" + std::to_string(nodeA->port()),
                                             std::chrono::seconds(1)));

    // A call without a turn rule, so both may send at any time.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(ann.service.Rpc(1, "BoardHash", RpcTarget::All, {std::int32_t{i}, std::int32_t{0}}));
        ASSERT_TRUE(
            bob.service.Rpc(1, "BoardHash", RpcTarget::Others, {std::int32_t{10 + i}, std::int32_t{1}}));
    }
    ASSERT_TRUE(PumpUntil({&ann, &bob}, [&] { return ann.calls.size() == 10u && bob.calls.size() == 5u; }));
    std::vector<int> annHeard, bobHeard;
    for (const auto& c : ann.calls) annHeard.push_back(std::get<std::int32_t>(c.args[0]));
    for (const auto& c : bob.calls) bobHeard.push_back(std::get<std::int32_t>(c.args[0]));
    std::vector<int> fromAnn, fromBob;
    for (int x : annHeard) (x < 10 ? fromAnn : fromBob).push_back(x);
    EXPECT_EQ(fromAnn, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(fromBob, (std::vector<int>{10, 11, 12, 13, 14}));
    EXPECT_EQ(bobHeard, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(ScaleOutTest, NamesAndTheRoomListSpanTheNodes) {
    TestClient ann("Ann"), bob("Bob"), wes("Wes");
    ASSERT_TRUE(ConnectToMaster(ann, nodeA->port()));
    ASSERT_TRUE(ConnectToMaster(bob, nodeB->port()));
    ASSERT_TRUE(ConnectToMaster(wes, nodeB->port()));
    ASSERT_TRUE(wes.service.JoinLobby());
    ASSERT_TRUE(ann.service.CreateRoom("Shared name"));
    ASSERT_TRUE(PumpUntil({&ann}, [&] { return ann.Saw("JoinedRoom"); }));

    // A name taken on one node is taken everywhere.
    ASSERT_TRUE(bob.service.CreateRoom("Shared name"));
    ASSERT_TRUE(PumpUntil({&bob}, [&] { return bob.Count("CreateRoomFailed") == 1; }));

    // The lobby on node B lists the room on node A, and joining it by name works across nodes.
    auto listed = [&] {
        for (const auto& r : wes.service.RoomList()) {
            if (r.Name == "Shared name") return r.PlayerCount;
        }
        return 0;
    };
    ASSERT_TRUE(PumpUntil({&wes}, [&] { return listed() == 1; }));
    ASSERT_TRUE(bob.service.JoinRoom("Shared name"));
    ASSERT_TRUE(PumpUntil({&ann, &bob, &wes}, [&] { return bob.Saw("JoinedRoom") && listed() == 2; }));

    // Once both leave, the room is gone from every node's list.
    ASSERT_TRUE(ann.service.LeaveRoom());
    ASSERT_TRUE(bob.service.LeaveRoom());
    ASSERT_TRUE(PumpUntil({&ann, &bob, &wes}, [&] { return wes.service.RoomList().empty(); }));
    ASSERT_TRUE(wes.service.JoinRoom("Shared name"));
    ASSERT_TRUE(PumpUntil({&wes}, [&] { return wes.Count("JoinRoomFailed") == 1; }));
}

}  // namespace
