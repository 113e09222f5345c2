// One host trying to take every room: the places one client address may hold, join random passing over
// rooms whose members stay silent, and a room list that stays one page however many rooms there are.
// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/wire/room_protocol.h"
#include "raw_websocket.h"
#include "server_process.h"

using namespace testing_support;
namespace net = platform::net;

namespace {

// A bare client from one loopback address, reading with a deadline so that a silent server fails the
// test instead of hanging it.
class Peer {
  public:
    Peer(boost::asio::io_context& io, int port, const std::string& from) : ws_(io) {
        OpenRawWebSocketFrom(ws_, port, from);
        ws_.binary(true);
        Send(net::Hello{"bubbles", "test", "p"});
    }
    void Send(const net::Message& m) { ws_.write(boost::asio::buffer(*net::Encode(m))); }
    // The next message, or nothing once the connection is closed.
    std::optional<net::Message> Next(std::size_t* bytes = nullptr) {
        boost::beast::flat_buffer buffer;
        boost::beast::error_code ec;
        ws_.read(buffer, ec);
        if (ec) return std::nullopt;
        if (bytes) *bytes += buffer.size();
        auto decoded =
            net::Decode(boost::beast::buffers_to_string(buffer.data()), net::Direction::FromServer);
        return decoded.message;
    }
    template <class T>
    std::optional<T> NextOf() {
        while (auto m = Next()) {
            if (auto* t = std::get_if<T>(&*m)) return *t;
            if (std::holds_alternative<net::OperationFailed>(*m) || std::holds_alternative<net::Refused>(*m))
                return std::nullopt;
        }
        return std::nullopt;
    }
    bool Welcomed() { return NextOf<net::Welcome>().has_value(); }
    // CreateRoom: the room's name, or the failure code.
    std::variant<std::string, net::FailureCode> Create() {
        Send(net::CreateRoom{"", 2, true, true});
        while (auto m = Next()) {
            if (auto* j = std::get_if<net::JoinedRoom>(&*m)) return j->name;
            if (auto* f = std::get_if<net::OperationFailed>(&*m)) return f->code;
        }
        return net::FailureCode::InvalidState;
    }
    RawWebSocket& ws() { return ws_; }

  private:
    RawWebSocket ws_;
};

}  // namespace

TEST(RoomSquatting, OneAddressHoldsBoundedConnectionsAndRoomsWhileOthersStillCreate) {
    RoomServerProcess server({"--connections-per-client", "20", "--rooms-per-client", "8"});
    ASSERT_GT(server.port(), 0);
    boost::asio::io_context io;
    std::vector<std::unique_ptr<Peer>> squatter;
    for (int i = 0; i < 20; ++i) {
        squatter.push_back(std::make_unique<Peer>(io, server.port(), "127.0.0.1"));
        ASSERT_TRUE(squatter.back()->Welcomed()) << "connection " << i;
    }
    // One more from the same address is refused at once; another address is welcome.
    Peer extra(io, server.port(), "127.0.0.1");
    auto refused = extra.Next();
    ASSERT_TRUE(refused && std::holds_alternative<net::Refused>(*refused));
    EXPECT_EQ(std::get<net::Refused>(*refused).reason, "too many connections from this address");

    int made = 0, busy = 0;
    for (auto& p : squatter) {
        const auto result = p->Create();
        made += std::holds_alternative<std::string>(result) ? 1 : 0;
        busy += std::holds_alternative<net::FailureCode>(result) &&
                        std::get<net::FailureCode>(result) == net::FailureCode::ServerBusy
                    ? 1
                    : 0;
    }
    EXPECT_EQ(made, 8);
    EXPECT_EQ(busy, 12);

    Peer player(io, server.port(), "127.0.0.2");
    ASSERT_TRUE(player.Welcomed());
    EXPECT_TRUE(std::holds_alternative<std::string>(player.Create()));

    // A room given up frees its place for the same address.
    squatter[0]->Send(net::LeaveRoom{});
    ASSERT_TRUE(squatter[0]->NextOf<net::LeftRoom>());
    EXPECT_TRUE(std::holds_alternative<std::string>(squatter.back()->Create()));
}

TEST(RoomSquatting, JoinRandomPassesOverRoomsWhoseMembersStaySilent) {
    RoomServerProcess server({"--quiet-room-sec", "1"});
    ASSERT_GT(server.port(), 0);
    boost::asio::io_context io;
    std::vector<std::unique_ptr<Peer>> squatter;
    std::vector<std::string> squatted;
    for (int i = 0; i < 3; ++i) {
        squatter.push_back(std::make_unique<Peer>(io, server.port(), "127.0.0.1"));
        ASSERT_TRUE(squatter.back()->Welcomed());
        auto name = squatter.back()->Create();
        ASSERT_TRUE(std::holds_alternative<std::string>(name));
        squatted.push_back(std::get<std::string>(name));
    }
    // The squatted rooms go quiet; a real host opens a room after them.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    Peer host(io, server.port(), "127.0.0.2");
    ASSERT_TRUE(host.Welcomed());
    const auto hosted = host.Create();
    ASSERT_TRUE(std::holds_alternative<std::string>(hosted));

    Peer joiner(io, server.port(), "127.0.0.3");
    ASSERT_TRUE(joiner.Welcomed());
    joiner.Send(net::JoinRandom{});
    auto joined = joiner.NextOf<net::JoinedRoom>();
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->name, std::get<std::string>(hosted));

    // With no lively room left, a silent one is still better than none.
    Peer late(io, server.port(), "127.0.0.4");
    ASSERT_TRUE(late.Welcomed());
    late.Send(net::JoinRandom{});
    joined = late.NextOf<net::JoinedRoom>();
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->name, squatted.front());
}

TEST(RoomSquatting, TheRoomListIsOnePageFollowedByChanges) {
    RoomServerProcess server({"--quiet", "--connections-per-client", "0", "--rooms-per-client", "0"});
    ASSERT_GT(server.port(), 0);
    boost::asio::io_context io;
    std::vector<std::unique_ptr<Peer>> hosts;
    const int rooms = static_cast<int>(net::kMaxRoomListEntries) + 60;
    for (int i = 0; i < rooms; ++i) {
        hosts.push_back(std::make_unique<Peer>(io, server.port(), "127.0.0.1"));
        ASSERT_TRUE(hosts.back()->Welcomed());
        ASSERT_TRUE(std::holds_alternative<std::string>(hosts.back()->Create()));
    }
    // Half the rooms are full: those with a free place are listed first.
    for (int i = 0; i < rooms / 2; ++i) {
        hosts.push_back(std::make_unique<Peer>(io, server.port(), "127.0.0.2"));
        ASSERT_TRUE(hosts.back()->Welcomed());
        hosts.back()->Send(net::JoinRandom{});
        ASSERT_TRUE(hosts.back()->NextOf<net::JoinedRoom>());
    }

    Peer browser(io, server.port(), "127.0.0.3");
    ASSERT_TRUE(browser.Welcomed());
    browser.Send(net::JoinLobby{});
    ASSERT_TRUE(browser.NextOf<net::JoinedLobby>());
    std::size_t bytes = 0;
    auto first = browser.Next(&bytes);
    ASSERT_TRUE(first && std::holds_alternative<net::RoomList>(*first));
    const auto& list = std::get<net::RoomList>(*first);
    EXPECT_TRUE(list.full);
    EXPECT_EQ(list.entries.size(), net::kMaxRoomListEntries);
    EXPECT_LT(bytes, 16u * 1024);
    int free = 0;
    for (const auto& e : list.entries) free += e.playerCount < e.maxPlayers ? 1 : 0;
    EXPECT_EQ(free, rooms - rooms / 2);

    // What comes next is a change, not the rest of the list.
    Peer newcomer(io, server.port(), "127.0.0.4");
    ASSERT_TRUE(newcomer.Welcomed());
    const auto made = newcomer.Create();
    ASSERT_TRUE(std::holds_alternative<std::string>(made));
    auto next = browser.Next();
    ASSERT_TRUE(next && std::holds_alternative<net::RoomList>(*next));
    const auto& change = std::get<net::RoomList>(*next);
    EXPECT_FALSE(change.full);
    ASSERT_EQ(change.entries.size(), 1u);
    EXPECT_EQ(change.entries[0].name, std::get<std::string>(made));
}

namespace {

// A field of a room as the shared directory holds it, read with redis-cli; 0 when it is not there.
long long DirectoryField(const RedisProcess& redis, const std::string& room, const char* field) {
    const std::string command = "/usr/bin/redis-cli -h " + redis.host() + " -p " +
                                std::to_string(redis.port()) + " HGET 'bubbles:room:" + room + "' " + field +
                                " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return 0;
    char line[64] = {};
    const bool got = fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    return got ? std::atoll(line) : 0;
}

// Where a join random takes the peer: "ROOM on PORT", joined on its own node or sent to another.
std::string JoinRandomLandsIn(Peer& peer, int ownPort) {
    peer.Send(net::JoinRandom{});
    while (auto m = peer.Next()) {
        if (auto* j = std::get_if<net::JoinedRoom>(&*m)) return j->name + " on " + std::to_string(ownPort);
        if (auto* r = std::get_if<net::Redirect>(&*m)) return r->roomName + " on " + std::to_string(r->port);
        if (std::holds_alternative<net::OperationFailed>(*m)) return "failed";
    }
    return "closed";
}

}  // namespace

TEST(RoomSquatting, JoinRandomAcrossNodesPassesOverRoomsWhoseMembersStaySilent) {
    if (!RedisInstalled()) GTEST_SKIP() << "redis-server is not installed (scripts/setup.sh installs it)";
    // The silent room is the oldest either way: held on the joiner's own node, or on the other one.
    for (const bool silentOnJoinersNode : {true, false}) {
        SCOPED_TRACE(silentOnJoinersNode ? "silent room on the joiner's node"
                                         : "silent room on the other node");
        RedisProcess redis;
        ASSERT_TRUE(redis.ready());
        const std::string at = redis.address();
        const int quietSec = 2;
        RoomServerProcess nodeA(
            {"--redis", at, "--name", "node-a", "--quiet-room-sec", std::to_string(quietSec)});
        RoomServerProcess nodeB(
            {"--redis", at, "--name", "node-b", "--quiet-room-sec", std::to_string(quietSec)});
        ASSERT_GT(nodeA.port(), 0);
        ASSERT_GT(nodeB.port(), 0);
        boost::asio::io_context io;

        Peer squatter(io, (silentOnJoinersNode ? nodeA : nodeB).port(), "127.0.0.1");
        ASSERT_TRUE(squatter.Welcomed());
        const auto silent = squatter.Create();
        ASSERT_TRUE(std::holds_alternative<std::string>(silent));
        Peer host(io, nodeB.port(), "127.0.0.2");
        ASSERT_TRUE(host.Welcomed());
        const auto lively = host.Create();
        ASSERT_TRUE(std::holds_alternative<std::string>(lively));

        // The host keeps talking until the directory has heard it a whole quiet time after the squatter's
        // last word: from then on the squatter's room is silent to every node, the host's is not.
        const long long silentHeard = DirectoryField(redis, std::get<std::string>(silent), "heard");
        ASSERT_GT(silentHeard, 0);
        bool heard = false;
        for (int i = 0; i < 200 && !heard; ++i) {
            host.Send(
                net::RpcCall{net::RpcTarget::Others, 1, "BoardHash", {std::int32_t{i}, std::int32_t{0}}});
            heard = DirectoryField(redis, std::get<std::string>(lively), "heard") >=
                    silentHeard + quietSec * 1000 + 300;
            if (!heard) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(heard) << "the directory never heard the host speak";

        Peer joiner(io, nodeA.port(), "127.0.0.3");
        ASSERT_TRUE(joiner.Welcomed());
        EXPECT_EQ(JoinRandomLandsIn(joiner, nodeA.port()),
                  std::get<std::string>(lively) + " on " + std::to_string(nodeB.port()));

        // With no lively room left, the silent one is still better than none.
        Peer taker(io, nodeB.port(), "127.0.0.4");
        ASSERT_TRUE(taker.Welcomed());
        taker.Send(net::JoinRoom{std::get<std::string>(lively)});
        ASSERT_TRUE(taker.NextOf<net::JoinedRoom>());
        Peer late(io, nodeA.port(), "127.0.0.5");
        ASSERT_TRUE(late.Welcomed());
        EXPECT_EQ(JoinRandomLandsIn(late, nodeA.port()),
                  std::get<std::string>(silent) + " on " +
                      std::to_string((silentOnJoinersNode ? nodeA : nodeB).port()));
    }
}
