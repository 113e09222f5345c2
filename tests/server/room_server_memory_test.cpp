// What clients name (game versions, room types with their versions) the server forgets with the last room
// that used it, so that short visits under ever new names do not make it grow without end.
// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <fstream>
#include <string>

#include "net/wire/room_protocol.h"
#include "raw_websocket.h"
#include "server_process.h"

using namespace testing_support;
namespace net = platform::net;

namespace {

long RssKb(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// One visit: greet under game version `version`, open a room, and drop the connection (the room closes).
void Visit(boost::asio::io_context& io, int port, const std::string& version) {
    RawWebSocket ws(io);
    OpenRawWebSocket(ws, port);
    ws.binary(true);
    ws.write(boost::asio::buffer(*net::Encode(net::Hello{"bubbles", version, "v"})));
    ws.write(boost::asio::buffer(*net::Encode(net::CreateRoom{"", 2, true, true})));
    boost::beast::flat_buffer buffer;
    for (int i = 0; i < 2; ++i) {  // Welcome, JoinedRoom
        ws.read(buffer);
        buffer.consume(buffer.size());
    }
    ws.next_layer().close();
}

std::string Version(int i) {
    std::string v = "release-" + std::to_string(i);
    return v + std::string(net::kMaxNameBytes - v.size(), 'x');
}

TEST(RoomServerMemory, RoomsUnderEverNewGameVersionsLeaveNothingBehind) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer holds freed memory back, so the server's size tells nothing";
#endif
    // Each visit drops its connection without waiting for the server: the next may come first.
    RoomServerProcess server({"--quiet", "--connections-per-client", "0", "--rooms-per-client", "0"});
    ASSERT_GT(server.port(), 0);
    boost::asio::io_context io;
    // The allocator settles on its working set first.
    for (int i = 0; i < 1000; ++i) Visit(io, server.port(), Version(i));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const long before = RssKb(server.process().pid());
    for (int i = 1000; i < 9000; ++i) Visit(io, server.port(), Version(i));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const long after = RssKb(server.process().pid());
    ASSERT_GT(before, 0);
    // A key kept per version would be some 1.8 MiB for these 8000.
    EXPECT_LT(after - before, 768) << before << " kB before, " << after << " kB after";
}

}  // namespace
