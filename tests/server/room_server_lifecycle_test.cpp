// The server's life around the game: the embedded default, silent peers, and the command line.
// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "../platform/temp_dir.h"
#include "room_client_fixture.h"

using namespace testing_support;

namespace {

// Tries a blocking connect on loopback and reports whether it succeeded; the probe's socket closes
// on return, so a running server sees a short connection without a greeting.
bool SomethingListensOn(int port) {
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket s(io);
    boost::system::error_code ec;
    s.connect({boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)}, ec);
    return !ec;
}

TEST(EmbeddedRoomServer, StartsWhenNoneAnswersAndOutlivesTheGamesThatUseIt) {
    TempDir data;
    ScopedDataHome home(data.Path());
    const int port = FreeLoopbackPort();
    // The port has to be silent first, otherwise the test would pass by using a server that it did
    // not start.
    ASSERT_FALSE(SomethingListensOn(port));
    platform::RoomServiceSettings settings = TestClient::At(port);
    settings.startEmbedded = true;
    settings.serverExecutable = BUBBLES_SERVER_EXE;
    // One idle second keeps the wait for the server's own exit, at the end of the test, well
    // within its six seconds.
    settings.embeddedIdleExitSec = 1;

    // Held by pointer so that the test can destroy this client halfway through, while Bob's lives
    // on.
    auto a = std::make_unique<TestClient>("Ann");
    TestClient b("Bob");
    std::string token;
    // Registered before connecting, so the token cannot arrive ahead of its handler. The server's
    // own calls come on view 0, the players' on view 1.
    a->service.RegisterRpc(0, "RejoinToken", {platform::net::ArgType::String},
                           [&token](const std::vector<platform::RpcArg>& args, const platform::RpcInfo&) {
                               token = std::get<std::string>(args[0]);
                           });
    std::vector<std::string> serverNews;
    for (const char* news : {"PlayerAway", "PlayerBack"}) {
        const std::string name = news;
        std::vector<platform::net::ArgType> sig = {platform::net::ArgType::Int};
        // The two notices differ in signature: PlayerAway carries two integers, PlayerBack one.
        if (name == "PlayerAway") sig.push_back(platform::net::ArgType::Int);
        b.service.RegisterRpc(0, name, sig,
                              [&serverNews, name](const std::vector<platform::RpcArg>&,
                                                  const platform::RpcInfo&) { serverNews.push_back(name); });
    }
    ASSERT_TRUE(a->service.Connect(settings));
    // A disconnect ends the wait as well, so a server that fails to start is reported with its
    // reason at once; the next assertion then tells the two outcomes apart.
    ASSERT_TRUE(PumpUntil({a.get()}, [&] {
        return a->service.IsConnectedAndReady() || a->Saw("Disconnected");
    })) << a->disconnectReason;
    ASSERT_TRUE(a->service.IsConnectedAndReady()) << a->disconnectReason;
    EXPECT_TRUE(SomethingListensOn(port));
    // The second game finds the server the first one started.
    ASSERT_TRUE(b.service.Connect(settings));
    ASSERT_TRUE(PumpUntil({&b}, [&] { return b.service.IsConnectedAndReady(); }));
    ASSERT_TRUE(a->service.CreateRoom("Home"));
    ASSERT_TRUE(PumpUntil({a.get()}, [&] { return a->Saw("JoinedRoom"); }));
    ASSERT_TRUE(b.service.JoinRandomRoom());
    ASSERT_TRUE(PumpUntil({a.get(), &b}, [&] { return b.Saw("JoinedRoom") && a->Saw("PlayerEntered:Bob"); }));

    // Ann's game goes away without a goodbye; the server lives on and keeps her place, and the restarted
    // game takes it back with her token.
    ASSERT_FALSE(token.empty());
    // Destroying the client without LeaveRoom or Disconnect stands for a game that dies.
    a.reset();
    ASSERT_TRUE(PumpUntil({&b}, [&] { return !serverNews.empty(); }));
    EXPECT_EQ(serverNews.front(), "PlayerAway");
    // Being away is not leaving: Bob must get the notice without a PlayerLeft event, since the
    // place is still Ann's.
    EXPECT_FALSE(b.Saw("PlayerLeft:Ann"));
    TestClient again("Ann");
    ASSERT_TRUE(again.service.Connect(settings));
    ASSERT_TRUE(PumpUntil({&again}, [&] { return again.service.IsConnectedAndReady(); }));
    // The token travels in the room name behind "rejoin:", so taking a place back goes through the
    // ordinary JoinRoom and ends in an ordinary JoinedRoom.
    ASSERT_TRUE(again.service.JoinRoom("rejoin:" + token));
    // Two entries are expected in all: PlayerAway from the loss and PlayerBack from this return.
    ASSERT_TRUE(PumpUntil({&again, &b}, [&] { return again.Saw("JoinedRoom") && serverNews.size() == 2u; }));
    EXPECT_EQ(again.service.CurrentRoom()->Name, "Home");
    EXPECT_EQ(serverNews.back(), "PlayerBack");
    EXPECT_TRUE(again.service.IsMasterClient()) << "her place, master client included";

    // Nobody left: the server goes away by itself.
    again.service.Disconnect();
    b.service.Disconnect();
    ASSERT_TRUE(PumpUntil({&again, &b}, [&] { return again.Saw("Disconnected") && b.Saw("Disconnected"); }));
    // Polls every 100 ms for up to six seconds, because the exit comes some time after the last
    // client has gone.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(6);
    while (SomethingListensOn(port) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_FALSE(SomethingListensOn(port));
}

// The second game joins the first one's room by name, retrying until the room exists; returns whether
// the first game's call arrived.
bool PlayTheSecondGame(const platform::RoomServiceSettings& settings) {
    // This runs in a forked child, so it reports through its return value, which becomes the exit
    // status; a failed gtest assertion here would not reach the parent.
    TestClient c("Child");
    c.Listen("SetEnemyScore", {platform::net::ArgType::Int});
    if (!c.service.Connect(settings)) return false;
    if (!PumpUntil(
            {&c}, [&] { return c.service.IsConnectedAndReady(); }, std::chrono::seconds(10)))
        return false;
    for (int attempt = 0; attempt < 100 && !c.service.InRoom(); ++attempt) {
        // The count is taken before the request, so each attempt waits for its own answer. With
        // three failures behind it, the fourth attempt ends on a count of 4 or on being in the
        // room.
        const int failures = c.Count("JoinRoomFailed");
        c.service.JoinRoom("Home");
        PumpUntil({&c}, [&] { return c.service.InRoom() || c.Count("JoinRoomFailed") > failures; });
        if (!c.service.InRoom()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!c.service.InRoom()) return false;
    c.service.Rpc(1, "SetEnemyScore", platform::RpcTarget::Others, {std::int32_t{90}});
    const bool heard = PumpUntil(
        {&c}, [&] { return !c.calls.empty(); }, std::chrono::seconds(10));
    // heard is tested first, so calls[0] is not read when nothing came. Each side sends a
    // different number, 90 here and 120 there, so hearing one's own call back would not pass.
    return heard && std::get<std::int32_t>(c.calls[0].args[0]) == 120;
}

TEST(EmbeddedRoomServer, TwoGameProcessesStartingTogetherMeetOnOneServer) {
    TempDir data;
    ScopedDataHome home(data.Path());
    // The port and the data directory are settled before the fork, so both processes look for
    // their server in the same place. The parent's client is created after it, because fork
    // carries over only the calling thread.
    platform::RoomServiceSettings settings = TestClient::At(FreeLoopbackPort());
    settings.startEmbedded = true;
    settings.serverExecutable = BUBBLES_SERVER_EXE;
    settings.embeddedIdleExitSec = 1;

    // Both games find no server at once, so both may start one; the second cannot bind and goes away.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit ends the child without running destructors or exit handlers, so its copies of the
    // directory objects do no cleanup under the parent, and the child never goes on to the
    // remaining tests.
    if (child == 0) _exit(PlayTheSecondGame(settings) ? 0 : 1);

    TestClient a("Ann");
    a.Listen("SetEnemyScore", {platform::net::ArgType::Int});
    ASSERT_TRUE(a.service.Connect(settings));
    ASSERT_TRUE(PumpUntil(
        {&a}, [&] { return a.service.IsConnectedAndReady() || a.Saw("Disconnected"); },
        std::chrono::seconds(10)))
        << a.disconnectReason;
    ASSERT_TRUE(a.service.CreateRoom("Home"));
    // Others reaches players already in the room, so the call has to wait until the child is in.
    ASSERT_TRUE(PumpUntil(
        {&a}, [&] { return a.Saw("PlayerEntered:Child"); }, std::chrono::seconds(10)));
    ASSERT_TRUE(a.service.Rpc(1, "SetEnemyScore", platform::RpcTarget::Others, {std::int32_t{120}}));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return !a.calls.empty(); }));
    EXPECT_EQ(std::get<std::int32_t>(a.calls[0].args[0]), 90);
    int status = 0;
    // Collects the child, whose status carries the second half of the test: 0 means that it heard
    // 120.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the second game did not hear the first: status " << status;
}

TEST(RoomServerHeartbeat, APeerThatStopsAnsweringIsDropped) {
    RoomServerProcess server({"--idle-timeout", "1"});
    ASSERT_GT(server.port(), 0);
    namespace websocket = boost::beast::websocket;
    boost::asio::io_context io;
    websocket::stream<boost::asio::ip::tcp::socket> ws(io);
    ws.next_layer().connect(
        {boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(server.port())});
    ws.handshake("127.0.0.1", "/");
    // Beast sends text messages by default, while the protocol's frames are binary.
    ws.binary(true);
    // A valid greeting gets this peer past the Hello deadline, so that its silence towards pings
    // is what ends the connection.
    ws.write(boost::asio::buffer(*platform::net::Encode(platform::net::Hello{"bubbles", "1", "Mute"})));
    // From now on this peer reads nothing, so it answers no ping: half-open as far as the server can tell.
    EXPECT_TRUE(server.process().WaitForLine("conn 1 closed", std::chrono::seconds(5)));
}

TEST(RoomServerHeartbeat, AClientThatNeverSaysHelloIsDropped) {
    RoomServerProcess server({"--hello-timeout", "1"});
    ASSERT_GT(server.port(), 0);
    boost::asio::io_context io;
    boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws(io);
    ws.next_layer().connect(
        {boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(server.port())});
    ws.handshake("127.0.0.1", "/");
    // Pongs keep the socket alive, but without a greeting the server gives up on it.
    boost::beast::flat_buffer buffer;
    boost::beast::error_code ec;
    ws.next_layer().non_blocking(false);
    // Beast answers pings only inside a read, so one blocks on a second thread while this one
    // watches the server's output.
    std::thread reader([&] { ws.read(buffer, ec); });
    EXPECT_TRUE(server.process().WaitForLine("no Hello in time", std::chrono::seconds(5)));
    // The read returns once the server closes the connection. Joining before looking at ec also
    // makes sure that the reader has finished writing it.
    reader.join();
    EXPECT_TRUE(ec);
}

// With the default times the greeting deadline falls on the first keep-alive ping (half the idle time);
// the client must still hear why it is closed, not meet a reset socket.
TEST(RoomServerHeartbeat, AClientThatNeverSaysHelloHearsWhyWhenTheDeadlineMeetsTheKeepAlive) {
    // Half of the 4 second idle time is 2 seconds, the same moment as the greeting deadline.
    RoomServerProcess server({"--hello-timeout", "2", "--idle-timeout", "4"});
    ASSERT_GT(server.port(), 0);
    boost::asio::io_context io;
    boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws(io);
    ws.next_layer().connect(
        {boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(server.port())});
    ws.handshake("127.0.0.1", "/");
    boost::beast::flat_buffer buffer;
    boost::beast::error_code ec;
    ws.read(buffer, ec);
    // This error means that the closing handshake took place and the reason can be read; a reset
    // connection would give a different one.
    EXPECT_EQ(ec, boost::beast::websocket::error::closed) << ec.message();
    EXPECT_EQ(ws.reason().code, boost::beast::websocket::close_code::policy_error);
    EXPECT_EQ(std::string(ws.reason().reason.c_str()), "no Hello in time");
}

TEST(RoomServerCommandLine, HelpAndBadOptions) {
    {
        ChildProcess help({BUBBLES_SERVER_EXE, "--help"});
        EXPECT_TRUE(help.WaitForLine("--redis HOST:PORT", std::chrono::seconds(5)));
    }
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // 70000 lies above 65535, the highest TCP port. The last case ends right after the option, so
    // there is no value to read.
    const std::vector<Case> cases = {
        {{"--port", "70000"}, "bad value for --port"},
        {{"--frobnicate"}, "unknown option"},
        {{"--rooms", "/nonexistent/rooms.json"}, "cannot open room types file"},
        {{"--port"}, "needs a value"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {BUBBLES_SERVER_EXE};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ChildProcess p(args);
        EXPECT_TRUE(p.WaitForLine(c.message, std::chrono::seconds(5))) << c.message;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The process gets time to exit by itself, so that the 2 checked below is its own exit
        // code and not the result of being stopped.
        while (p.Running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(p.Stop(), 2) << c.message;
    }
}

}  // namespace
