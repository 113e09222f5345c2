#pragma once
// One WebSocket client connection of the soak: connect and handshake, a write queue, a read loop that
// decodes the server's frames, and the three ways to go: a close frame, a dropped socket (no close frame,
// as a killed game would go), or a socket that simply stops being read.
// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/wire/room_protocol.h"

namespace soak {

struct CloseInfo {
    std::string why;     // the error, or "closed by server"
    int code = 0;        // the server's close code when it sent a close frame, else 0
    std::string reason;  // the server's close reason
};

class Connection : public std::enable_shared_from_this<Connection> {
  public:
    struct Handlers {
        std::function<void()> opened;                          // the handshake is done
        std::function<void(platform::net::Message&)> message;  // one decoded server frame
        std::function<void(const CloseInfo&)> closed;          // the server closed, or the socket failed
    };
    Connection(boost::asio::io_context& io, Handlers handlers);

    void Open(const boost::asio::ip::tcp::endpoint& server);
    void Send(const platform::net::Message& message);
    // A frame as it stands, binary or text (for malformed clients).
    void SendFrame(std::string frame, bool text = false);
    // Bytes straight onto the TCP stream after the handshake, beneath the WebSocket framing.
    void SendRawBytes(std::string bytes);
    // A close frame once the queue is written; no handler runs after.
    void CloseGracefully();
    // Drops the socket without a close frame; `reset` sends a TCP reset instead of a FIN. No handler runs
    // after.
    void Abort(bool reset);
    // Stops reading (and answering pings), as a client that hangs would; the socket stays open.
    void StopReading() { reading_ = false; }
    void ResumeReading();
    // A small receive buffer, so that a client that stops reading fills up soon (before Open).
    void SetSmallReceiveBuffer() { smallReceiveBuffer_ = true; }
    // Connects from this local address (any of 127.0.0.0/8: another host, as the server counts) (before
    // Open).
    void BindTo(const boost::asio::ip::address& local) { local_ = local; }
    bool open() const { return open_ && !done_; }

  private:
    void Read();
    void WriteNext();
    void Fail(std::string why, int code = 0, std::string reason = {});

    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
    Handlers handlers_;
    boost::beast::flat_buffer buffer_;
    struct Outgoing {
        std::string bytes;
        bool text = false;
        bool raw = false;
    };
    std::deque<Outgoing> queue_;
    bool writing_ = false;
    bool open_ = false;
    bool done_ = false;  // closed, aborted or failed: no more handlers
    bool closeWanted_ = false;
    bool reading_ = true;
    bool readPending_ = false;
    bool smallReceiveBuffer_ = false;
    std::optional<boost::asio::ip::address> local_;
};

}  // namespace soak
