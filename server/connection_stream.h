#pragma once
// The byte stream under one accepted connection, plain TCP or TLS. HttpConnection and Session are written
// once against these two small interfaces; the Beast stream types behind them are chosen at accept time.
// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "connection_limits.h"
#include "web/shared_bytes_body.h"

namespace server {

// A WebSocket over the connection, after the HTTP upgrade request has been read.
class WebSocketStream {
  public:
    using Done = std::function<void(boost::beast::error_code)>;
    using Transferred = std::function<void(boost::beast::error_code, std::size_t)>;
    virtual ~WebSocketStream() = default;

    virtual boost::asio::any_io_executor Executor() = 0;
    virtual boost::asio::ip::tcp::socket& Socket() = 0;
    virtual void SetOptions(const boost::beast::websocket::stream_base::timeout& timeout,
                            std::size_t maxMessageBytes) = 0;
    virtual void Accept(const boost::beast::http::request<boost::beast::http::string_body>& upgrade,
                        Done done) = 0;
    virtual void Read(boost::beast::flat_buffer& buffer, Transferred done) = 0;
    virtual bool GotBinary() const = 0;
    virtual void Write(boost::asio::const_buffer frame, Transferred done) = 0;
    virtual void Close(const boost::beast::websocket::close_reason& reason, Done done) = 0;
};

// HTTP/1.1 requests and answers over the connection, until it is upgraded to a WebSocket.
class HttpStream {
  public:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;
    using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;
    using Response = boost::beast::http::response<boost::beast::http::string_body>;
    using Done = std::function<void(boost::beast::error_code)>;
    using Transferred = std::function<void(boost::beast::error_code, std::size_t)>;
    virtual ~HttpStream() = default;

    virtual boost::asio::any_io_executor Executor() = 0;
    // The TLS handshake, at most `timeout` long; at once without TLS.
    virtual void Handshake(std::chrono::steady_clock::duration timeout, Done done) = 0;
    virtual void ExpiresAfter(std::chrono::steady_clock::duration timeout) = 0;
    // `onHead`, when given, sees the parser once the head has arrived, before any of the body is read;
    // an error it answers ends the read with that error.
    using HeadCheck = std::function<boost::beast::error_code(Parser&)>;
    virtual void ReadRequest(boost::beast::flat_buffer& buffer, Parser& parser, Transferred done,
                             HeadCheck onHead = {}) = 0;
    virtual void WriteResponse(Response& response, Transferred done) = 0;
    // A file of the web build; its bytes stay where they are kept.
    virtual void WriteResponse(web::WebResponse& response, Transferred done) = 0;
    // The peer's address as limits count clients: an IPv4 address, an IPv6 one by its /64 (one host
    // usually has a whole /64); empty when the socket has no peer.
    virtual std::string ClientKey() = 0;
    // While an answer is being made: sets `gone` once the peer has closed the connection. Only one
    // watch at a time; end it with StopWatch() before the next read or write.
    virtual void WatchHangUp(std::shared_ptr<std::atomic<bool>> gone) = 0;
    virtual void StopWatch() = 0;
    // Ends the connection (no TLS close_notify: every answer carries its length); call once, last.
    virtual void Shutdown() = 0;
    // Hands the connection over to a WebSocket; this stream is unusable afterwards.
    virtual std::unique_ptr<WebSocketStream> Upgrade() = 0;
};

// The key of ClientKey() for an address.
std::string ClientKeyOf(const boost::asio::ip::address& address);

// `tls` null: plain TCP. Otherwise it must outlive every stream made with it. The stream, and the
// WebSocket or the closing it turns into, holds `slot` until its socket is closed. A request's head must
// have arrived within `headerTimeout` of the start of its read.
std::unique_ptr<HttpStream> MakeHttpStream(boost::asio::ip::tcp::socket socket,
                                           boost::asio::ssl::context* tls, ConnectionSlot slot,
                                           std::chrono::steady_clock::duration headerTimeout);

}  // namespace server
