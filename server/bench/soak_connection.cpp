#include "soak_connection.h"

namespace soak {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
namespace net = platform::net;
using asio::ip::tcp;

Connection::Connection(asio::io_context& io, Handlers handlers) : ws_(io), handlers_(std::move(handlers)) {}

void Connection::Open(const tcp::endpoint& server) {
    auto& tcpStream = beast::get_lowest_layer(ws_);
    if (smallReceiveBuffer_ || local_) {
        beast::error_code ec;
        tcpStream.socket().open(tcp::v4(), ec);
        if (smallReceiveBuffer_)
            tcpStream.socket().set_option(asio::socket_base::receive_buffer_size(4096), ec);
        if (local_) tcpStream.socket().bind(tcp::endpoint(*local_, 0), ec);
        if (ec) return Fail("bind: " + ec.message());
    }
    tcpStream.expires_after(std::chrono::seconds(20));
    tcpStream.async_connect(server, [self = shared_from_this()](beast::error_code ec) {
        if (self->done_) return;
        if (ec) return self->Fail("connect: " + ec.message());
        beast::get_lowest_layer(self->ws_).expires_never();
        beast::error_code ignored;
        beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true), ignored);
        self->ws_.binary(true);
        // Answer the server's pings, and give up on a server silent for longer than its own idle time.
        websocket::stream_base::timeout t{};
        t.handshake_timeout = std::chrono::seconds(20);
        t.idle_timeout = websocket::stream_base::none();
        t.keep_alive_pings = false;
        self->ws_.set_option(t);
        self->ws_.read_message_max(net::kMaxServerFrameBytes);
        self->ws_.async_handshake("127.0.0.1", "/", [self](beast::error_code ec2) {
            if (self->done_) return;
            if (ec2) return self->Fail("handshake: " + ec2.message());
            self->open_ = true;
            if (self->handlers_.opened) self->handlers_.opened();
            if (self->done_) return;
            self->Read();
            if (!self->writing_) self->WriteNext();
        });
    });
}

void Connection::Send(const net::Message& message) {
    auto frame = net::Encode(message);
    // A message that cannot be encoded ends the whole connection, so the closed handler may run
    // inside this call.
    if (!frame) return Fail("could not encode " + std::string(net::KindName(net::KindOf(message))));
    SendFrame(std::move(*frame));
}

void Connection::SendFrame(std::string frame, bool text) {
    // Once the connection is over or a close was asked for, new frames are dropped silently.
    if (done_ || closeWanted_) return;
    queue_.push_back({std::move(frame), text, false});
    if (open_ && !writing_) WriteNext();
}

void Connection::SendRawBytes(std::string bytes) {
    if (done_ || closeWanted_) return;
    // Uses the same queue as the frames, so raw bytes keep their place in the order and never land
    // inside a frame still being written.
    queue_.push_back({std::move(bytes), false, true});
    if (open_ && !writing_) WriteNext();
}

void Connection::ResumeReading() {
    reading_ = true;
    if (open_ && !done_) Read();
}

void Connection::Read() {
    // A read already under way survives StopReading, so resuming quickly could start a second one;
    // `readPending_` prevents that.
    if (!reading_ || readPending_ || done_) return;
    readPending_ = true;
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        self->readPending_ = false;
        if (self->done_) return;
        if (ec) {
            if (ec == websocket::error::closed) {
                const auto& r = self->ws_.reason();
                return self->Fail("closed by server", static_cast<int>(r.code),
                                  std::string(r.reason.data(), r.reason.size()));
            }
            return self->Fail("read: " + ec.message());
        }
        const auto data = self->buffer_.cdata();
        auto decoded = net::Decode(std::string_view(static_cast<const char*>(data.data()), data.size()),
                                   net::Direction::FromServer);
        // Emptied before the handler runs, so that the next read does not append to this message.
        self->buffer_.consume(self->buffer_.size());
        if (!decoded.message) return self->Fail("bad frame from the server: " + decoded.error);
        if (self->handlers_.message) self->handlers_.message(*decoded.message);
        self->Read();
    });
}

void Connection::WriteNext() {
    if (done_) return;
    if (queue_.empty()) {
        writing_ = false;
        if (closeWanted_) {
            // Set before the close starts, so that the read it ends is not reported as a lost
            // connection.
            done_ = true;
            ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {});
        }
        return;
    }
    writing_ = true;
    // The entry stays at the front until its write completes, because the write refers to its
    // bytes. Adding to the end of a deque leaves it in place.
    auto& next = queue_.front();
    auto done = [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (self->done_ && !self->closeWanted_) return;
        if (ec) {
            if (self->done_) return;
            return self->Fail("write: " + ec.message());
        }
        self->queue_.pop_front();
        self->WriteNext();
    };
    if (next.raw) {
        asio::async_write(beast::get_lowest_layer(ws_).socket(), asio::buffer(next.bytes), std::move(done));
    } else {
        // Set for every frame, since the stream keeps the last choice.
        ws_.text(next.text);
        ws_.async_write(asio::buffer(next.bytes), std::move(done));
    }
}

void Connection::CloseGracefully() {
    if (done_ || closeWanted_) return;
    // Before the handshake there is no WebSocket to send a close frame on, so the socket is just
    // dropped.
    if (!open_) return Abort(false);
    closeWanted_ = true;
    if (!writing_) WriteNext();
}

void Connection::Abort(bool reset) {
    // Still works after CloseGracefully has set `done_`, so a close that is under way can be cut
    // short.
    if (done_ && !closeWanted_) return;
    done_ = true;
    beast::error_code ignored;
    auto& socket = beast::get_lowest_layer(ws_).socket();
    // Lingering for zero seconds makes the close below send a reset, so it must be set first.
    if (reset && socket.is_open()) socket.set_option(asio::socket_base::linger(true, 0), ignored);
    beast::get_lowest_layer(ws_).close();
}

void Connection::Fail(std::string why, int code, std::string reason) {
    if (done_) return;
    // Set before the handler is called, so whatever it does to this connection cannot report the
    // loss twice.
    done_ = true;
    beast::get_lowest_layer(ws_).close();
    CloseInfo info;
    info.why = std::move(why);
    info.code = code;
    info.reason = std::move(reason);
    if (handlers_.closed) handlers_.closed(info);
}

}  // namespace soak
