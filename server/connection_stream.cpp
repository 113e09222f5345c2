#include "connection_stream.h"

#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>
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
    explicit BeastWebSocketStream(Next&& next) : ws_(std::move(next)) {}

    boost::asio::any_io_executor Executor() override { return ws_.get_executor(); }
    tcp::socket& Socket() override { return beast::get_lowest_layer(ws_).socket(); }
    void SetOptions(const websocket::stream_base::timeout& timeout, std::size_t maxMessageBytes) override {
        ws_.set_option(timeout);
        ws_.read_message_max(maxMessageBytes);
        ws_.binary(true);
        ws_.set_option(websocket::stream_base::decorator(
            [](websocket::response_type& res) { res.set(http::field::server, "bubbles-server"); }));
    }
    void Accept(const http::request<http::string_body>& upgrade, Done done) override {
        ws_.async_accept(upgrade, std::move(done));
    }
    void Read(beast::flat_buffer& buffer, Transferred done) override {
        ws_.async_read(buffer, std::move(done));
    }
    bool GotBinary() const override { return ws_.got_binary(); }
    void Write(boost::asio::const_buffer frame, Transferred done) override {
        ws_.async_write(frame, std::move(done));
    }
    void Close(const websocket::close_reason& reason, Done done) override {
        ws_.async_close(reason, std::move(done));
    }

  private:
    websocket::stream<Next> ws_;
};

// After the last answer: stops sending, then reads and drops what the peer still sends until it closes
// (or a moment has passed). Closing at once with unread bytes would reset the connection, and the peer
// could lose the answer (a 413 sent before its body was read).
class Drain : public std::enable_shared_from_this<Drain> {
  public:
    explicit Drain(beast::tcp_stream&& tcp) : tcp_(std::move(tcp)) {}
    void Start() {
        beast::error_code ignored;
        tcp_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        tcp_.expires_after(std::chrono::seconds(2));
        Next();
    }

  private:
    void Next() {
        tcp_.async_read_some(boost::asio::buffer(scratch_),
                             [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                 if (!ec) return self->Next();
                                 beast::error_code ignored;
                                 self->tcp_.socket().close(ignored);
                             });
    }

    beast::tcp_stream tcp_;
    char scratch_[4096];
};

template <class Next>
class BeastHttpStream final : public HttpStream {
  public:
    static constexpr bool kTls = std::is_same_v<Next, TlsStream>;

    template <class... Args>
    explicit BeastHttpStream(Args&&... args) : stream_(std::forward<Args>(args)...) {}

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
        beast::get_lowest_layer(stream_).expires_after(timeout);
    }
    void ReadRequest(beast::flat_buffer& buffer, Parser& parser, Transferred done) override {
        http::async_read(stream_, buffer, parser, std::move(done));
    }
    void WriteResponse(Response& response, Transferred done) override {
        http::async_write(stream_, response, std::move(done));
    }
    void WriteResponse(web::WebResponse& response, Transferred done) override {
        http::async_write(stream_, response, std::move(done));
    }
    void Shutdown() override {
        std::make_shared<Drain>(std::move(beast::get_lowest_layer(stream_)))->Start();
    }
    std::unique_ptr<WebSocketStream> Upgrade() override {
        // The WebSocket keeps its own timeouts; the TCP layer's would cut it off.
        beast::get_lowest_layer(stream_).expires_never();
        return std::make_unique<BeastWebSocketStream<Next>>(std::move(stream_));
    }

  private:
    Next stream_;
};

}  // namespace

std::unique_ptr<HttpStream> MakeHttpStream(tcp::socket socket, ssl::context* tls) {
    if (!tls) return std::make_unique<BeastHttpStream<PlainStream>>(std::move(socket));
    return std::make_unique<BeastHttpStream<TlsStream>>(std::move(socket), *tls);
}

}  // namespace server
