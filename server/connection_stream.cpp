#include "connection_stream.h"

#include <sys/socket.h>

#include <algorithm>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <cerrno>
#include <type_traits>

namespace server {

namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
namespace ssl = boost::asio::ssl;
using boost::asio::ip::tcp;

namespace {

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

template <class Next>
class BeastWebSocketStream final : public WebSocketStream {
  public:
    BeastWebSocketStream(Next&& next, ConnectionSlot slot) : slot_(std::move(slot)), ws_(std::move(next)) {}

    boost::asio::any_io_executor Executor() override { return ws_.get_executor(); }
    tcp::socket& Socket() override { return beast::get_lowest_layer(ws_).socket(); }
    // Must run before Accept: the decorator changes the handshake response, so setting it later
    // has no effect. An incoming message above maxMessageBytes makes its Read complete with an
    // error.
    void SetOptions(const websocket::stream_base::timeout& timeout, std::size_t maxMessageBytes) override {
        ws_.set_option(timeout);
        ws_.read_message_max(maxMessageBytes);
        ws_.binary(true);
        ws_.set_option(websocket::stream_base::decorator(
            [](websocket::response_type& res) { res.set(http::field::server, "bubbles-server"); }));
    }
    // The HTTP side has already read the upgrade request off the socket, so it is passed in here
    // instead of being read again.
    void Accept(const http::request<http::string_body>& upgrade, Done done) override {
        ws_.async_accept(upgrade, std::move(done));
    }
    void Read(beast::flat_buffer& buffer, Transferred done) override {
        ws_.async_read(buffer, std::move(done));
    }
    bool GotBinary() const override { return ws_.got_binary(); }
    // The frame does not own its bytes, and Beast allows one write at a time: start the next one
    // after `done` has run.
    void Write(boost::asio::const_buffer frame, Transferred done) override {
        ws_.async_write(frame, std::move(done));
    }
    void Close(const websocket::close_reason& reason, Done done) override {
        ws_.async_close(reason, std::move(done));
    }

  private:
    ConnectionSlot slot_;  // before ws_: given back once the socket is closed
    websocket::stream<Next> ws_;
};

// After the last answer: stops sending, then reads and drops what the peer still sends until it closes
// (or a moment has passed). Closing at once with unread bytes would reset the connection, and the peer
// could lose the answer (a 413 sent before its body was read).
class Drain : public std::enable_shared_from_this<Drain> {
  public:
    Drain(beast::tcp_stream&& tcp, ConnectionSlot slot) : slot_(std::move(slot)), tcp_(std::move(tcp)) {}
    void Start() {
        beast::error_code ignored;
        tcp_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        tcp_.expires_after(std::chrono::seconds(2));
        Next();
    }

  private:
    void Next() {
        // The handler's shared pointer is what keeps this object alive between reads; when the
        // last handler returns, the object is destroyed. The peer's close and the timeout both
        // arrive as an error and end the loop.
        tcp_.async_read_some(boost::asio::buffer(scratch_),
                             [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                 if (!ec) return self->Next();
                                 beast::error_code ignored;
                                 self->tcp_.socket().close(ignored);
                             });
    }

    ConnectionSlot slot_;
    beast::tcp_stream tcp_;
    char scratch_[4096];
};

template <class Next>
class BeastHttpStream final : public HttpStream {
  public:
    static constexpr bool kTls = std::is_same_v<Next, TlsStream>;

    template <class... Args>
    BeastHttpStream(ConnectionSlot slot, std::chrono::steady_clock::duration headerTimeout, Args&&... args)
        : slot_(std::move(slot)), stream_(std::forward<Args>(args)...), headerTimeout_(headerTimeout) {}

    boost::asio::any_io_executor Executor() override { return stream_.get_executor(); }
    void Handshake(std::chrono::steady_clock::duration timeout, Done done) override {
        if constexpr (kTls) {
            beast::get_lowest_layer(stream_).expires_after(timeout);
            stream_.async_handshake(ssl::stream_base::server, std::move(done));
        } else {
            boost::asio::post(stream_.get_executor(), [done = std::move(done)] { done({}); });
        }
    }
    void ExpiresAfter(std::chrono::steady_clock::duration timeout) override {
        requestTimeout_ = timeout;
        beast::get_lowest_layer(stream_).expires_after(timeout);
    }
    void ReadRequest(beast::flat_buffer& buffer, Parser& parser, Transferred done,
                     HeadCheck onHead) override {
        // The head first, within the short header deadline (a client that trickles its head, or keeps an
        // idle connection, holds a file handle for no more than that); then the body within what is left
        // of the request's time.
        const auto start = std::chrono::steady_clock::now();
        beast::get_lowest_layer(stream_).expires_after(std::min(headerTimeout_, requestTimeout_));
        http::async_read_header(stream_, buffer, parser,
                                [this, start, &buffer, &parser, done = std::move(done),
                                 onHead = std::move(onHead)](beast::error_code ec, std::size_t n) mutable {
                                    if (!ec && onHead) ec = onHead(parser);
                                    if (ec || parser.is_done()) return done(ec, n);
                                    beast::get_lowest_layer(stream_).expires_at(start + requestTimeout_);
                                    http::async_read(stream_, buffer, parser, std::move(done));
                                });
    }
    void WriteResponse(Response& response, Transferred done) override {
        http::async_write(stream_, response, std::move(done));
    }
    void WriteResponse(web::WebResponse& response, Transferred done) override {
        http::async_write(stream_, response, std::move(done));
    }
    std::string ClientKey() override {
        beast::error_code ec;
        const auto peer = beast::get_lowest_layer(stream_).socket().remote_endpoint(ec);
        return ec ? std::string() : ClientKeyOf(peer.address());
    }
    void WatchHangUp(std::shared_ptr<std::atomic<bool>> gone) override {
        auto& socket = beast::get_lowest_layer(stream_).socket();
        // The handle, not the socket: the stream may be gone by the time a completed wait is handled, and
        // a peek at a closed or reused handle changes nothing.
        const int fd = socket.native_handle();
        socket.async_wait(tcp::socket::wait_read, [fd, gone = std::move(gone)](beast::error_code ec) {
            if (ec) return;  // stopped: the answer is ready
            // Readable: either the end of the stream (the peer has gone) or its next request.
            char byte;
            const auto n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) gone->store(true);
        });
    }
    void StopWatch() override {
        beast::error_code ignored;
        beast::get_lowest_layer(stream_).socket().cancel(ignored);
    }
    void Shutdown() override {
        std::make_shared<Drain>(std::move(beast::get_lowest_layer(stream_)), std::move(slot_))->Start();
    }
    std::unique_ptr<WebSocketStream> Upgrade() override {
        // The WebSocket keeps its own timeouts; the TCP layer's would cut it off.
        beast::get_lowest_layer(stream_).expires_never();
        return std::make_unique<BeastWebSocketStream<Next>>(std::move(stream_), std::move(slot_));
    }

  private:
    ConnectionSlot slot_;  // before stream_: given back once the socket is closed
    Next stream_;
    std::chrono::steady_clock::duration headerTimeout_;
    std::chrono::steady_clock::duration requestTimeout_ = std::chrono::seconds(30);
};

}  // namespace

std::string ClientKeyOf(const boost::asio::ip::address& address) {
    if (address.is_v4()) return address.to_string();
    const auto v6 = address.to_v6();
    if (v6.is_v4_mapped())
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6).to_string();
    auto bytes = v6.to_bytes();
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    return boost::asio::ip::address_v6(bytes).to_string() + "/64";
}

std::unique_ptr<HttpStream> MakeHttpStream(tcp::socket socket, ssl::context* tls, ConnectionSlot slot,
                                           std::chrono::steady_clock::duration headerTimeout) {
    if (!tls)
        return std::make_unique<BeastHttpStream<PlainStream>>(std::move(slot), headerTimeout,
                                                              std::move(socket));
    return std::make_unique<BeastHttpStream<TlsStream>>(std::move(slot), headerTimeout, std::move(socket),
                                                        *tls);
}

}  // namespace server
