// Redis stopped and started again, empty, under two running nodes: every request is answered meanwhile,
// the match on a node goes on, and once Redis is back the rooms made before are found from the other
// node and new rooms work.
#include <gtest/gtest.h>

#include "room_client_fixture.h"

using namespace testing_support;
using platform::RpcTarget;
using platform::net::ArgType;

namespace {

int CountLines(ChildProcess& p, const std::string& text) {
    int n = 0;
    for (const auto& l : p.Lines()) n += l.find(text) != std::string::npos ? 1 : 0;
    return n;
}

}  // namespace

TEST(RedisOutage, RequestsAreAnsweredTheMatchGoesOnAndRoomsAreRegisteredAgain) {
    if (!RedisInstalled()) GTEST_SKIP() << "redis-server is not installed (scripts/setup.sh installs it)";
    RedisProcess redis;
    ASSERT_TRUE(redis.ready());
    const std::string at = redis.address();
    RoomServerProcess nodeA({"--redis", at, "--name", "node-a"}), nodeB({"--redis", at, "--name", "node-b"});
    ASSERT_GT(nodeA.port(), 0);
    ASSERT_GT(nodeB.port(), 0);

    TestClient ann("Ann"), bob("Bob"), wes("Wes"), cat("Cat"), dan("Dan");
    for (auto* c : {&ann, &bob}) c->Listen("BoardHash", {ArgType::Int, ArgType::Int});
    for (auto* c : {&ann, &bob, &wes}) ASSERT_TRUE(ConnectToMaster(*c, nodeA.port()));
    for (auto* c : {&cat, &dan}) ASSERT_TRUE(ConnectToMaster(*c, nodeB.port()));
    ASSERT_TRUE(ann.service.CreateRoom("Match"));
    ASSERT_TRUE(PumpUntil({&ann}, [&] { return ann.Saw("JoinedRoom"); }));
    ASSERT_TRUE(bob.service.JoinRoom("Match"));
    ASSERT_TRUE(
        PumpUntil({&ann, &bob}, [&] { return bob.Saw("JoinedRoom") && ann.Saw("PlayerEntered:Bob"); }));
    ASSERT_TRUE(wes.service.CreateRoom("Waiting"));
    ASSERT_TRUE(PumpUntil({&wes}, [&] { return wes.Saw("JoinedRoom"); }));

    redis.Stop();
    const std::string lost = "redis at " + at + " lost";
    // Node B asks the directory for everything; each request gets its answer, not silence.
    ASSERT_TRUE(cat.service.CreateRoom("During"));
    ASSERT_TRUE(PumpUntil({&cat}, [&] { return cat.Count("CreateRoomFailed") == 1; }));
    EXPECT_TRUE(
        cat.Saw("CreateRoomFailed:" + std::to_string(static_cast<int>(platform::FailureCode::ServerBusy))));
    ASSERT_TRUE(cat.service.JoinRandomRoom());
    ASSERT_TRUE(PumpUntil({&cat}, [&] { return cat.Count("JoinRandomFailed") == 1; }));
    ASSERT_TRUE(cat.service.JoinRoom("Waiting"));
    ASSERT_TRUE(PumpUntil({&cat}, [&] { return cat.Count("JoinRoomFailed") == 1; }));
    ASSERT_TRUE(nodeB.process().WaitForLine(lost, std::chrono::seconds(5)));
    ASSERT_TRUE(nodeA.process().WaitForLine(lost, std::chrono::seconds(5)));

    // The match lives on its node and does not need Redis.
    ASSERT_TRUE(ann.service.Rpc(1, "BoardHash", RpcTarget::Others, {std::int32_t{1}, std::int32_t{11}}));
    ASSERT_TRUE(PumpUntil({&ann, &bob}, [&] { return bob.calls.size() == 1u; }));

    ASSERT_TRUE(redis.Restart());
    const std::string back = "redis at " + at + " back";
    ASSERT_TRUE(nodeA.process().WaitForLine("redis: 2 rooms registered again", std::chrono::seconds(10)));
    ASSERT_TRUE(nodeB.process().WaitForLine(back, std::chrono::seconds(10)));

    // A room made before the outage is found from the other node again, and new rooms work.
    ASSERT_TRUE(dan.service.JoinRoom("Waiting"));
    ASSERT_TRUE(
        PumpUntil({&dan, &wes}, [&] { return dan.Saw("JoinedRoom") && wes.Saw("PlayerEntered:Dan"); }));
    ASSERT_TRUE(cat.service.CreateRoom("After"));
    ASSERT_TRUE(PumpUntil({&cat}, [&] { return cat.Saw("JoinedRoom"); }));
    ASSERT_TRUE(bob.service.Rpc(1, "BoardHash", RpcTarget::Others, {std::int32_t{2}, std::int32_t{22}}));
    ASSERT_TRUE(PumpUntil({&ann, &bob}, [&] { return ann.calls.size() == 1u; }));

    // One line for the outage and one for the recovery, however many requests met it.
    for (auto* node : {&nodeA, &nodeB}) {
        EXPECT_EQ(CountLines(node->process(), lost), 1);
        EXPECT_EQ(CountLines(node->process(), back), 1);
    }
}
