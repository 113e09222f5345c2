#pragma once
// A bare WebSocket to the server on loopback, below the game's client: for peers that do what no
// client of ours would.
// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <boost/asio.hpp>
#include <boost/beast/websocket.hpp>
#include <string>

namespace testing_support {

using RawWebSocket = boost::beast::websocket::stream<boost::asio::ip::tcp::socket>;

// Connects to 127.0.0.1:`port` and completes the WebSocket handshake; throws on failure.
inline void OpenRawWebSocket(RawWebSocket& ws, int port) {
    ws.next_layer().connect({boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
    ws.handshake("127.0.0.1", "/");
}

// The same from the loopback address `from` (any of 127.0.0.0/8): another host, as the server counts.
inline void OpenRawWebSocketFrom(RawWebSocket& ws, int port, const std::string& from) {
    auto& socket = ws.next_layer();
    socket.open(boost::asio::ip::tcp::v4());
    socket.bind({boost::asio::ip::make_address(from), 0});
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
    ws.handshake("127.0.0.1", "/");
}

}  // namespace testing_support
