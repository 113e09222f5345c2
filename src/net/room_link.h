#pragma once
// The room service's transport: one WebSocket to bubbles-server at a time, carrying the protocol's binary
// frames. The room client (net/room_service) keeps the protocol's state; this keeps the socket. Each
// build has one implementation: room_link_native.cpp (Boost.Beast on a thread of its own, with TLS, the
// embedded server and keep-alive pings) and room_link_web.cpp (the browser's WebSocket, whose events
// arrive on the main thread between frames).
//
// Every call is made on the main thread. What happens on the socket waits in an inbox until Take(); each
// event names the connection attempt it belongs to, so news of an attempt the client has given up is
// easy to drop.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "net/embedded_server.h"
#include "net/wire/room_protocol.h"

namespace platform {

// Where to find the room server. Read from stored settings by RoomServiceSettings::FromPrefs().
// With TLS the WebSocket runs over it; a failed handshake is reported as the disconnect reason, with no
// plain retry and no embedded server.
struct RoomServiceSettings : ServerAddress {
    std::string roomType = "bubbles";
    float connectTimeoutSec = 3.0f;
    int heartbeatTimeoutSec = 20;

    static RoomServiceSettings FromPrefs();
};

struct RoomLinkEvent {
    enum class Kind {
        Opened,   // the socket is up and the hello is on its way
        Message,  // a decoded message from the server (redirects never: the link follows them)
        Closed,   // the connection is over, for `reason`; nothing more comes for it
    };
    Kind kind = Kind::Closed;
    std::uint64_t connection = 0;
    std::optional<net::Message> message;
    std::string reason;
};

class RoomLink {
  public:
    RoomLink();
    // Drops the sockets at once.
    ~RoomLink();
    RoomLink(const RoomLink&) = delete;
    RoomLink& operator=(const RoomLink&) = delete;

    // Opens connection `id` and sends `hello` once it is up; called once the one before has been
    // reported closed.
    // When the server answers a join with a redirect, the link moves to the named node, says hello there
    // and asks again to join; the node's welcome is swallowed and its answer reported as the answer to
    // the operation the client asked for. Exactly one Closed ends every connection.
    void Connect(std::uint64_t id, RoomServiceSettings settings, std::string hello);
    // Sends one frame as it stands on connection `id`; dropped when that connection is not up.
    void Send(std::uint64_t id, std::string frame);
    // Sends what is queued, closes connection `id` and reports Closed with `reason`.
    void Close(std::uint64_t id, std::string reason);
    // Everything that happened since the last call, in order.
    std::deque<RoomLinkEvent> Take();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
