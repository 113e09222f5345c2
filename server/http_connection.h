#pragma once
// One accepted connection before it is known what it wants: WebSocket upgrades go to the room service,
// plain HTTP under /v1/ to the accounts, under /play/ to the web build. Keeps the connection open between
// requests. Plain TCP or TLS: the stream decides.
// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <memory>
#include <optional>

#include "connection_stream.h"

namespace server {

class RoomServer;
namespace accounts {
class AccountWorker;
}

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
  public:
    // `accounts` may be null (no account service on this node); it must outlive the connection. A
    // connection on the operator's own port (`opsOnly`) answers only /metrics, /healthz and /readyz.
    HttpConnection(RoomServer& rooms, accounts::AccountWorker* accounts, std::unique_ptr<HttpStream> stream,
                   bool opsOnly = false);
    void Start();

  private:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;
    using Response = boost::beast::http::response<boost::beast::http::string_body>;

    void OnHandshake(boost::beast::error_code ec);
    void Read();
    void OnRead(boost::beast::error_code ec, std::size_t bytes);
    void Answer(const Request& request);
    // GET /metrics, /healthz and /readyz.
    void AnswerOps(const Request& request, const std::string& path);
    void Write(Response response, bool close);
    template <class Message>
    void Send(std::shared_ptr<Message> message, bool close);

    RoomServer& rooms_;
    accounts::AccountWorker* accounts_;
    bool opsOnly_;
    std::unique_ptr<HttpStream> stream_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
};

}  // namespace server
