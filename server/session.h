#pragma once
// One client connection: a WebSocket on its own read loop and write queue, driven by the server's
// io_context. Frames are decoded and checked here; what they ask for is decided by RoomServer. The
// WebSocket runs over plain TCP or TLS, as the connection was accepted.
// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "connection_stream.h"
#include "net/wire/room_protocol.h"
#include "server_metrics.h"

namespace server {

class RoomServer;
struct Room;

class Session : public std::enable_shared_from_this<Session> {
  public:
    Session(RoomServer& server, std::unique_ptr<WebSocketStream> ws);

    // Starts from an upgrade request the HTTP listener has already read.
    void Start(boost::beast::http::request<boost::beast::http::string_body> upgrade);
    // Queues one message; dropped silently once the session is closing.
    void Send(const platform::net::Message& message);
    void SendEncoded(std::shared_ptr<const std::string> frame);
    // Sends what is queued, then closes with the code and reason.
    void Close(boost::beast::websocket::close_code code, const std::string& reason);
    // Closes this connection alone for breaking the protocol.
    void Violation(server::Violation kind, const std::string& what);

    std::uint64_t id() const { return id_; }
    // The server closed this connection (shutdown, a violation), rather than losing it.
    bool closedByServer() const { return closedByServer_; }
    const std::string& peer() const { return peer_; }
    // The address limits count this client by (ClientKeyOf).
    const std::string& client() const { return client_; }

    // Room-service state, owned by RoomServer.
    bool greeted = false;
    bool busy = false;             // a room operation awaits the directory
    std::uint64_t busyTicket = 0;  // which operation, so that an answer after its deadline is known late
    std::shared_ptr<boost::asio::steady_timer> busyDeadline;
    std::string nickname;
    std::string roomType;
    std::string key;  // room type + "/" + game version
    Room* room = nullptr;
    std::int32_t actor = 0;
    bool inLobby = false;
    bool countedForClient = false;                    // holds one of its address's connections
    std::chrono::steady_clock::time_point lastHeard;  // its last message

  private:
    void Configure();
    void StartKeepAlive();
    void OnAccept(boost::beast::error_code ec);
    void Read();
    void OnRead(boost::beast::error_code ec, std::size_t bytes);
    void WriteNext();
    void Finish(const std::string& reason);
    bool TakeToken();

    RoomServer& server_;
    std::unique_ptr<WebSocketStream> ws_;
    boost::beast::flat_buffer buffer_;
    boost::beast::http::request<boost::beast::http::string_body> upgrade_;
    boost::asio::steady_timer helloTimer_;
    static constexpr std::size_t kMaxQueuedBytes = 1024 * 1024;
    std::deque<std::shared_ptr<const std::string>> queue_;
    std::size_t queuedBytes_ = 0;
    std::uint64_t id_ = 0;
    std::string peer_;
    std::string client_;
    bool writing_ = false;
    bool closing_ = false;
    bool closedByServer_ = false;
    bool closeSent_ = false;
    bool finished_ = false;
    bool opened_ = false;
    boost::beast::websocket::close_reason closeReason_;
    double tokens_ = 0;
    std::chrono::steady_clock::time_point lastRefill_;
};

}  // namespace server
