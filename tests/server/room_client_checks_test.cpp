// The client checks what a server sends as strictly as the server checks clients: a one-connection
// WebSocket server in the test plays a broken or hostile server.
// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <thread>

#include "platform/log.h"
#include "room_client_fixture.h"

using namespace testing_support;
namespace net = platform::net;
namespace websocket = boost::beast::websocket;
using boost::asio::ip::tcp;

namespace {

// Accepts one client, reads its Hello, then sends the given frames in order and waits for the client to
// go away.
class ScriptedServer {
  public:
    // Port 0 lets the system choose a free port. It is read before the thread starts, and the
    // acceptor is already listening, so a client may connect as soon as the constructor returns.
    explicit ScriptedServer(std::vector<std::string> frames)
        : acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
        port_ = acceptor_.local_endpoint().port();
        thread_ = std::thread([this, frames = std::move(frames)] {
            try {
                websocket::stream<tcp::socket> ws(acceptor_.accept());
                ws.accept();
                ws.binary(true);
                boost::beast::flat_buffer buffer;
                // Any first message counts as the Hello; its content is not looked at. Waiting for
                // it keeps the script from starting before the client has spoken.
                ws.read(buffer);
                for (const auto& f : frames) ws.write(boost::asio::buffer(f));
                for (;;) {
                    // Reads append to the buffer, so the previous message is dropped first. The
                    // loop ends when a read throws because the connection is gone.
                    buffer.consume(buffer.size());
                    ws.read(buffer);
                }
            } catch (const std::exception&) {
                // The client closed: the script is over.
            }
        });
    }
    // Waits until a client has connected and gone away again. The tests declare the client after
    // the server, so the client is destroyed first.
    ~ScriptedServer() { thread_.join(); }
    int port() const { return port_; }

  private:
    boost::asio::io_context io_;
    tcp::acceptor acceptor_;
    std::thread thread_;
    int port_ = 0;
};

// Encode's result is dereferenced unchecked, so only messages that can be encoded belong here.
// Broken frames are written as raw bytes instead.
std::string Frame(const net::Message& m) { return *net::Encode(m); }

// The client is actor 2 and the master is actor 1, so a client that takes this room over must not
// see itself as master.
net::JoinedRoom RoomOfTwo() {
    net::JoinedRoom r;
    r.name = "Scripted";
    r.localActor = 2;
    r.masterActor = 1;
    r.players = {{1, "Host"}, {2, "Ann"}};
    return r;
}

TEST(RoomClientChecks, AMalformedServerFrameEndsTheConnectionOnceWithTheReason) {
    // The length is given because the frame ends in a zero byte, which a plain C string would
    // lose.
    ScriptedServer server({Frame(net::Welcome{1, "Ann", "scripted"}), std::string("\x01\x4b\x00", 3)});
    TestClient a("Ann");
    ASSERT_TRUE(a.service.Connect(TestClient::At(server.port())));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Saw("Disconnected"); }));
    // Pumps a little longer so that a second Disconnected event would have time to show up in the
    // list below.
    PumpFor({&a}, std::chrono::milliseconds(50));
    EXPECT_EQ(a.events, (std::vector<std::string>{"Connected", "ConnectedToMaster", "Disconnected"}));
    EXPECT_NE(a.disconnectReason.find("protocol error from server"), std::string::npos) << a.disconnectReason;
    EXPECT_FALSE(a.service.IsConnected());
}

TEST(RoomClientChecks, CallsWithOtherArgumentsThanRegisteredAreDropped) {
    // The bad calls come first, one with a wrong type and one with too few arguments. The good
    // call is last, so once it arrives both others have been dealt with.
    ScriptedServer server({Frame(net::Welcome{1, "Ann", "scripted"}), Frame(RoomOfTwo()),
                           Frame(net::RpcDelivery{1, 1, "TryTapBubble", {std::string("not a float"), 1.0f}}),
                           Frame(net::RpcDelivery{1, 1, "TryTapBubble", {2.0f}}),
                           Frame(net::RpcDelivery{1, 1, "TryTapBubble", {3.0f, 4.0f}})});
    TestClient a("Ann");
    a.Listen("TryTapBubble", {net::ArgType::Float, net::ArgType::Float});
    // The script sends its room whatever the client asks, but the client takes it only while it is
    // waiting for one, so it has to request a join.
    a.onConnectedToMaster = [&] { a.service.JoinRandomRoom(); };
    int dropped = 0;
    const int listener = platform::AddLogListener([&](platform::LogLevel, const std::string& line) {
        dropped += line.find("TryTapBubble with wrong arguments dropped") != std::string::npos ? 1 : 0;
    });
    ASSERT_TRUE(a.service.Connect(TestClient::At(server.port())));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return !a.calls.empty(); }));
    platform::RemoveLogListener(listener);
    ASSERT_EQ(a.calls.size(), 1u);
    EXPECT_EQ(std::get<float>(a.calls[0].args[0]), 3.0f);
    EXPECT_EQ(a.calls[0].sender, 1);
    EXPECT_EQ(dropped, 2);
    EXPECT_FALSE(a.service.IsMasterClient());
    // Ends the connection so that the server's read loop stops and its destructor can join the
    // thread.
    a.service.Disconnect();
    PumpUntil({&a}, [&] { return a.Saw("Disconnected"); });
}

TEST(RoomClientChecks, NewsForAnotherStateIsIgnored) {
    // A server that reports rooms, players and calls nobody asked for changes nothing on the client.
    ScriptedServer server(
        {Frame(net::Welcome{1, "Ann", "scripted"}), Frame(net::PlayerEntered{{5, "Ghost"}}),
         Frame(net::RpcDelivery{5, 1, "TryTapBubble", {1.0f, 1.0f}}),
         Frame(net::RoomList{true, {{"Phantom", 1, 2, true, false}}}), Frame(net::LeftLobby{}),
         Frame(net::LeftRoom{}), Frame(RoomOfTwo()),
         Frame(net::OperationFailed{net::RoomOperation::JoinRandom, net::FailureCode::NoMatchFound, ""}),
         std::string("\x01\x00", 2)});
    TestClient a("Ann");
    a.Listen("TryTapBubble", {net::ArgType::Float, net::ArgType::Float});
    ASSERT_TRUE(a.service.Connect(TestClient::At(server.port())));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Saw("Disconnected"); }));
    EXPECT_TRUE(a.calls.empty());
    // No join was requested here, so even the well-formed room leaves no event, and without a room
    // the calls have nowhere to go.
    EXPECT_EQ(a.events, (std::vector<std::string>{"Connected", "ConnectedToMaster", "Disconnected"}));
}

}  // namespace
