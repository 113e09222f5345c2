// Stopping a node gracefully: on SIGTERM it takes no new connections or matches, its rooms leave the
// shared directory at once, running matches play on to their end, and everyone else is told the server
// is restarting. SIGHUP reloads the room types and the identity providers without dropping anyone.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>

#include "../platform/temp_dir.h"
#include "raw_http.h"
#include "room_client_fixture.h"

using namespace testing_support;
using platform::RpcTarget;
using platform::net::ArgType;

namespace {

// Two players in one room on `port`, exchanging numbered calls.
struct Match {
    Match(const std::string& name) : name(name), a(name + "-a"), b(name + "-b") {
        for (auto* c : {&a, &b}) c->Listen("BoardHash", {ArgType::Int, ArgType::Int});
    }
    bool Start(int port) {
        if (!ConnectToMaster(a, port) || !ConnectToMaster(b, port)) return false;
        if (!a.service.CreateRoom(name) || !PumpUntil({&a}, [&] { return a.Saw("JoinedRoom"); }))
            return false;
        return b.service.JoinRoom(name) && PumpUntil({&a, &b}, [&] { return b.Saw("JoinedRoom"); });
    }
    // One call each way.
    bool Exchange() {
        ++sent;
        return a.service.Rpc(1, "BoardHash", RpcTarget::Others, {std::int32_t{sent}, std::int32_t{0}}) &&
               b.service.Rpc(1, "BoardHash", RpcTarget::Others, {std::int32_t{sent}, std::int32_t{1}});
    }
    bool AllArrived() const {
        return a.calls.size() == static_cast<std::size_t>(sent) &&
               b.calls.size() == static_cast<std::size_t>(sent);
    }
    // Every call arrived once, in the order it was sent.
    bool InOrder() const {
        for (const auto* c : {&a, &b}) {
            for (std::size_t i = 0; i < c->calls.size(); ++i)
                if (std::get<std::int32_t>(c->calls[i].args[0]) != static_cast<std::int32_t>(i + 1))
                    return false;
        }
        return AllArrived();
    }
    std::string name;
    TestClient a, b;
    int sent = 0;
};

std::vector<TestClient*> Everyone(std::vector<std::unique_ptr<Match>>& matches) {
    std::vector<TestClient*> all;
    for (auto& m : matches) all.insert(all.end(), {&m->a, &m->b});
    return all;
}

class DrainTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!RedisInstalled()) GTEST_SKIP() << "redis-server is not installed (scripts/setup.sh installs it)";
        redis.emplace();
        ASSERT_TRUE(redis->ready()) << "redis-server did not start";
    }
    std::vector<std::string> Node(const std::string& name, const std::string& drainSec) {
        return {"--redis", redis->address(), "--name", name, "--drain-sec", drainSec};
    }
    std::optional<RedisProcess> redis;
};

TEST_F(DrainTest, NoMatchIsLostWhenANodeStopsUnderLoadBesideASecondNode) {
    auto withMetrics = Node("node-a", "120");
    withMetrics.insert(withMetrics.end(), {"--metrics-port", "0"});
    RoomServerProcess nodeA(withMetrics), nodeB(Node("node-b", "0"));
    ASSERT_GT(nodeA.port(), 0);
    const auto opsLine = nodeA.process().WaitForLine("metrics on 127.0.0.1:", std::chrono::seconds(5));
    ASSERT_TRUE(opsLine);
    const int opsPort = std::atoi(opsLine->c_str() + opsLine->rfind(':') + 1);
    const auto ask = [opsPort](const std::string& target) {
        testing_support::RawHttpConnection c(opsPort);
        EXPECT_TRUE(c.Send("GET", target));
        return c.Read(std::chrono::seconds(10));
    };
    EXPECT_EQ(ask("/readyz").status, 200);
    ASSERT_GT(nodeB.port(), 0);
    std::vector<std::unique_ptr<Match>> matches;
    for (int i = 0; i < 6; ++i) {
        matches.push_back(std::make_unique<Match>("Match " + std::to_string(i)));
        ASSERT_TRUE(matches.back()->Start(nodeA.port())) << i;
    }
    auto all = Everyone(matches);
    for (int round = 0; round < 20; ++round) {
        for (auto& m : matches) {
            ASSERT_TRUE(m->Exchange());
        }
    }
    // A player waiting alone for an opponent on A; node B would send newcomers to that room.
    TestClient lonely("Lonely"), seeker("Seeker");
    ASSERT_TRUE(ConnectToMaster(lonely, nodeA.port()));
    ASSERT_TRUE(lonely.service.CreateRoom("Waiting room"));
    ASSERT_TRUE(PumpUntil({&lonely}, [&] { return lonely.Saw("JoinedRoom"); }));

    // Node B lists every room of A.
    TestClient watcher("Watcher");
    ASSERT_TRUE(ConnectToMaster(watcher, nodeB.port()));
    ASSERT_TRUE(watcher.service.JoinLobby());
    ASSERT_TRUE(PumpUntil({&watcher}, [&] { return watcher.service.RoomList().size() == 7u; }));

    // Stopped with calls still on their way.
    ASSERT_EQ(kill(nodeA.process().pid(), SIGTERM), 0);
    ASSERT_TRUE(nodeA.process().WaitForLine("draining: 6 matches running", std::chrono::seconds(10)));
    ASSERT_TRUE(nodeA.process().WaitForLine("left the directory", std::chrono::seconds(10)));

    // The waiting player is told, the directory no longer names A's rooms, and A takes nobody new.
    ASSERT_TRUE(PumpUntil({&lonely}, [&] { return lonely.Saw("Disconnected"); }));
    EXPECT_EQ(lonely.disconnectReason, "server restarting");
    // A named B on its way out: connecting to A's address again brings the player there.
    EXPECT_TRUE(lonely.service.ServerRestarted());
    ASSERT_TRUE(ConnectToMaster(lonely, nodeA.port()));
    EXPECT_TRUE(nodeB.process().WaitForLine("hello 'Lonely'", std::chrono::seconds(5)));
    EXPECT_TRUE(nodeA.process().WaitForLine(
        "sending clients to node-b at 127.0.0.1:" + std::to_string(nodeB.port()), std::chrono::seconds(5)));
    ASSERT_TRUE(ConnectToMaster(seeker, nodeB.port()));
    ASSERT_TRUE(seeker.service.JoinRoom("Waiting room"));
    ASSERT_TRUE(PumpUntil({&seeker}, [&] { return seeker.Count("JoinRoomFailed") == 1; }));
    ASSERT_TRUE(seeker.service.JoinRandomRoom());
    ASSERT_TRUE(PumpUntil({&seeker}, [&] { return seeker.Count("JoinRandomFailed") == 1; }));
    // While A's matches still run there, B lists none of them.
    ASSERT_TRUE(PumpUntil({&watcher}, [&] { return watcher.service.RoomList().empty(); }));
    // A load balancer asking A sees it is going; its own figures say so too.
    const auto ready = ask("/readyz");
    EXPECT_EQ(ready.status, 503);
    EXPECT_EQ(ready.body, "draining\n");
    EXPECT_NE(ask("/metrics").body.find("\nbubbles_draining 1\n"), std::string::npos);
    TestClient late("Late");
    EXPECT_FALSE(ConnectToMaster(late, nodeA.port()));

    // The matches play on to their end, every call delivered once and in order.
    for (int round = 0; round < 20; ++round) {
        for (auto& m : matches) {
            ASSERT_TRUE(m->Exchange());
        }
    }
    ASSERT_TRUE(PumpUntil(
        all,
        [&] {
            for (auto& m : matches)
                if (!m->AllArrived()) return false;
            return true;
        },
        std::chrono::seconds(20)));
    for (auto& m : matches) {
        EXPECT_TRUE(m->InOrder()) << m->name;
        EXPECT_FALSE(m->a.Saw("Disconnected")) << m->name;
        EXPECT_FALSE(m->b.Saw("Disconnected")) << m->name;
    }
    // Each match ends as the game ends it: both leave the room; A stops once the last one has.
    for (auto& m : matches) {
        ASSERT_TRUE(m->a.service.LeaveRoom());
        ASSERT_TRUE(m->b.service.LeaveRoom());
    }
    ASSERT_TRUE(PumpUntil(
        all,
        [&] {
            for (auto* c : all)
                if (!c->Saw("Disconnected")) return false;
            return true;
        },
        std::chrono::seconds(20)));
    for (auto* c : all) EXPECT_EQ(c->disconnectReason, "server restarting");
    EXPECT_TRUE(nodeA.process().WaitForLine("every match has ended", std::chrono::seconds(10)));
    EXPECT_EQ(nodeA.process().WaitForExit(std::chrono::seconds(20)), 0);

    // The players carry on on B.
    Match again("Again");
    ASSERT_TRUE(again.Start(nodeB.port()));
    ASSERT_TRUE(again.Exchange());
    ASSERT_TRUE(PumpUntil({&again.a, &again.b}, [&] { return again.InOrder(); }));
}

TEST_F(DrainTest, AMatchStillRunningWhenTheTimeIsUpIsClosedAndASecondSigtermStopsAtOnce) {
    for (const bool secondSignal : {false, true}) {
        SCOPED_TRACE(secondSignal ? "second SIGTERM" : "drain time up");
        RoomServerProcess node(Node("node-t", secondSignal ? "3600" : "1"));
        ASSERT_GT(node.port(), 0);
        Match m("Endless");
        ASSERT_TRUE(m.Start(node.port()));
        ASSERT_EQ(kill(node.process().pid(), SIGTERM), 0);
        ASSERT_TRUE(node.process().WaitForLine("draining: 1 matches running", std::chrono::seconds(10)));
        ASSERT_TRUE(m.Exchange());
        ASSERT_TRUE(PumpUntil({&m.a, &m.b}, [&] { return m.AllArrived(); }));
        if (secondSignal) {
            ASSERT_EQ(kill(node.process().pid(), SIGTERM), 0);
        }
        ASSERT_TRUE(PumpUntil(
            {&m.a, &m.b}, [&] { return m.a.Saw("Disconnected") && m.b.Saw("Disconnected"); },
            std::chrono::seconds(20)));
        EXPECT_EQ(m.a.disconnectReason, "server restarting");
        EXPECT_EQ(m.b.disconnectReason, "server restarting");
        EXPECT_EQ(node.process().WaitForExit(std::chrono::seconds(10)), 0);
    }
}

TEST(RoomTypesReload, SighupTakesNewRoomTypesWithoutDroppingAConnection) {
    TempDir dir;
    const auto rooms = dir.Path() / "rooms.json";
    std::filesystem::copy_file(std::string(BUBBLES_SOURCE_DIR) + "/server/rooms.json", rooms);
    RoomServerProcess server({"--rooms", rooms.string()});
    ASSERT_GT(server.port(), 0);
    Match m("Before reload");
    ASSERT_TRUE(m.Start(server.port()));
    TestClient other("Other");
    auto at = TestClient::At(server.port());
    at.roomType = "quiz";
    ASSERT_TRUE(other.service.Connect(at));
    ASSERT_TRUE(PumpUntil({&other}, [&] { return other.Saw("Disconnected"); }));
    EXPECT_EQ(other.disconnectReason, "refused: unknown room type");

    // A file that does not load changes nothing.
    std::ofstream(rooms) << "{ not json";
    ASSERT_EQ(kill(server.process().pid(), SIGHUP), 0);
    ASSERT_TRUE(server.process().WaitForLine("room types not reloaded", std::chrono::seconds(10)));
    ASSERT_TRUE(m.Exchange());
    ASSERT_TRUE(PumpUntil({&m.a, &m.b}, [&] { return m.AllArrived(); }));

    std::ofstream(rooms, std::ios::trunc)
        << R"({"roomTypes":{"bubbles":{"maxPlayers":2,"methods":{"BoardHash":["int","int"]}},)"
        << R"("quiz":{"maxPlayers":4,"methods":{"Answer":["int"]}}}})";
    ASSERT_EQ(kill(server.process().pid(), SIGHUP), 0);
    ASSERT_TRUE(server.process().WaitForLine("room types reloaded from", std::chrono::seconds(10)));
    TestClient quiz("Quiz");
    ASSERT_TRUE(quiz.service.Connect(at));
    ASSERT_TRUE(
        PumpUntil({&quiz}, [&] { return quiz.service.IsConnectedAndReady() || quiz.Saw("Disconnected"); }));
    EXPECT_TRUE(quiz.service.IsConnectedAndReady()) << quiz.disconnectReason;
    // The match made before keeps going under the rules it was made with.
    ASSERT_TRUE(m.Exchange());
    ASSERT_TRUE(PumpUntil({&m.a, &m.b}, [&] { return m.InOrder(); }));
    EXPECT_FALSE(m.a.Saw("Disconnected"));
    EXPECT_FALSE(m.b.Saw("Disconnected"));
}

TEST(IdentityProvidersReload, SighupTrustsTheProvidersTheFileNamesNow) {
    TempDir dir;
    const auto idp = dir.Path() / "idp.json";
    const std::string nobody = "http://127.0.0.1:" + std::to_string(FreeLoopbackPort());
    std::ofstream(idp) << R"({"facebook":{"userinfo":")" << nobody << R"(/me"}})";
    RoomServerProcess server({"--idp-config", idp.string()});
    ASSERT_GT(server.port(), 0);
    const auto signIn = [&](const std::string& body) {
        testing_support::RawHttpConnection c(server.port());
        EXPECT_TRUE(c.Send("POST", "/v1/signin/idp", body));
        return c.Read(std::chrono::seconds(20));
    };
    const std::string google = R"({"provider":"google","idToken":"not.a.token"})";
    const std::string facebook = R"({"provider":"facebook","accessToken":"abc"})";
    EXPECT_EQ(signIn(google).status, 400);
    EXPECT_EQ(signIn(facebook).status, 502);  // asked, but nobody answers there

    // A file that does not load changes nothing.
    std::ofstream(idp, std::ios::trunc) << R"({"google":{"issuer":"ftp://x"}})";
    ASSERT_EQ(kill(server.process().pid(), SIGHUP), 0);
    ASSERT_TRUE(server.process().WaitForLine("identity providers not reloaded", std::chrono::seconds(10)));
    EXPECT_EQ(signIn(facebook).status, 502);

    std::ofstream(idp, std::ios::trunc)
        << R"({"google":{"issuer":")" << nobody << R"(","clientIds":["game"]}})";
    ASSERT_EQ(kill(server.process().pid(), SIGHUP), 0);
    ASSERT_TRUE(server.process().WaitForLine("identity providers reloaded from", std::chrono::seconds(10)));
    const auto answer = signIn(google);
    EXPECT_NE(answer.status, 400) << answer.body;  // checked against the new issuer now
    const auto gone = signIn(facebook);
    EXPECT_EQ(gone.status, 400);
    EXPECT_NE(gone.body.find("provider_not_configured"), std::string::npos) << gone.body;
}

}  // namespace
