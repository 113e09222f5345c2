#pragma once
// One accepted connection before it is known what it wants: WebSocket upgrades go to the room service,
// plain HTTP under /v1/ to the accounts. Keeps the connection open between requests.
// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <memory>
#include <optional>

namespace server {

class RoomServer;
namespace accounts {
class AccountWorker;
}

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
  public:
    // `accounts` may be null (no account service on this node); it must outlive the connection.
    HttpConnection(RoomServer& rooms, accounts::AccountWorker* accounts, boost::asio::ip::tcp::socket socket);
    void Start();

  private:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;
    using Response = boost::beast::http::response<boost::beast::http::string_body>;

    void Read();
    void OnRead(boost::beast::error_code ec, std::size_t bytes);
    void Answer(const Request& request);
    void Write(Response response, bool close);

    RoomServer& rooms_;
    accounts::AccountWorker* accounts_;
    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    std::shared_ptr<Response> pending_;
};

}  // namespace server
