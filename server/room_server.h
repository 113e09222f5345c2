#pragma once
// bubbles-server's core: one io_context thread owns every session, room and lobby, so room state needs no
// locks. Remote calls are relayed, never executed here.
// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <boost/asio.hpp>
#include <boost/asio/ssl/context.hpp>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "connection_limits.h"
#include "net/wire/room_protocol.h"
#include "room_directory.h"
#include "room_types.h"
#include "server_log.h"
#include "server_metrics.h"

namespace server {

struct ServerOptions {
    std::string bind = "127.0.0.1";
    std::uint16_t port = 7350;
    std::string publicHost;  // the address other nodes send clients to; default: bind
    std::string nodeName;    // empty: HOST:PORT
    std::string roomTypesPath;
    std::string redis;           // HOST:PORT; empty: one node on its own
    int maxConnections = 16000;  // WebSockets; more are refused with "server full"
    int maxSockets = 0;          // connections of any kind; 0: maxConnections + 1024
    int maxRooms = 8000;
    // Per client address (an IPv6 one by its /64), so that one host cannot take every place; 0: no bound.
    int connectionsPerClient = 64;
    int roomsPerClient = 16;
    // Join random prefers rooms where a member has sent something within this time.
    int quietRoomSec = 30;
    double messagesPerSecond = 40.0;  // per connection, sustained
    double messageBurst = 80.0;
    int idleTimeoutSec = 20;  // a connection silent this long (pings unanswered) is dropped
    int helloTimeoutSec = 10;
    int headerTimeoutSec = 5;  // an HTTP request's head must have arrived this soon
    int exitWhenIdleSec = 0;   // > 0: exit after this long without connections (the embedded server)
    bool quiet = false;        // no per-connection lines (load tests)
    // >= 0: /metrics, /healthz and /readyz on 127.0.0.1 at this port alone (0 picks one), not on `port`.
    int metricsPort = -1;
};

class Session;
namespace accounts {
class AccountWorker;
}
namespace devidp {
class DevIdentityProvider;
}
namespace web {
class WebWorker;
}

struct Room {
    std::string name;
    std::string key;  // room type + "/" + game version: who may meet in it
    const RoomType* type = nullptr;
    std::shared_ptr<const RoomTypes> types;  // keeps `type` alive across a reload
    std::uint8_t maxPlayers = 2;
    bool isOpen = true;
    bool isVisible = true;
    std::uint64_t serial = 0;  // creation order, for join random
    std::int32_t nextActor = 1;
    std::int32_t masterActor = 0;
    // Whose turn it is for the room type's turn calls; 0 until the first one (then the master client).
    std::int32_t turnActor = 0;
    std::string owner;  // the client address that made the room
    struct Member {
        std::int32_t actor;
        Session* session;  // null while the member's connection is gone and its place is kept
        std::string nickname;
        std::string rejoinToken;  // the secret that takes a kept place back
        std::shared_ptr<boost::asio::steady_timer> awayTimer;
    };
    // Members with a connection.
    int PresentCount() const;
    std::vector<Member> members;

    bool Joinable() const { return isOpen && isVisible && members.size() < maxPlayers; }
    // Every member here has sent something since `since`: nobody is only holding the room.
    bool HeardSince(std::chrono::steady_clock::time_point since) const;
    Session* Find(std::int32_t actor) const;
};

class RoomServer {
  public:
    RoomServer(boost::asio::io_context& io, ServerOptions options, RoomTypes types);
    ~RoomServer();

    // Binds and starts accepting; false when the port cannot be bound or Redis not reached, the
    // reason then told on standard error (FatalLine).
    bool Start();
    // Plain HTTP requests under /v1/ go to this account service (null: none); it must outlive the server.
    void SetAccounts(accounts::AccountWorker* accounts) { accounts_ = accounts; }
    // Plain HTTP requests under /dev-idp go to this development provider (null: none); it must outlive
    // the server.
    void SetDevIdp(devidp::DevIdentityProvider* provider) { devIdp_ = provider; }
    devidp::DevIdentityProvider* devIdp() const { return devIdp_; }
    // Plain HTTP requests for "/", "/play" and under "/play/" go to this web build (null: none); it must
    // outlive the server.
    void SetWeb(web::WebWorker* web) { web_ = web; }
    web::WebWorker* web() const { return web_; }
    // Every connection on the port speaks TLS with this context (null: plain TCP); it must outlive the
    // server.
    void SetTls(boost::asio::ssl::context* tls) { tls_ = tls; }
    // An account request counts as activity for --exit-when-idle, like a room connection.
    void NoteActivity() { lastBusy_ = std::chrono::steady_clock::now(); }
    // Stops accepting, says goodbye to every connection and lets the io_context run dry.
    void Shutdown();
    // Stops taking connections and joins, takes this node's rooms out of the directory and sends away
    // every connection not in a running match ("server restarting"); the matches may go on for
    // `longest`, then Shutdown() follows, or sooner once no connection is left.
    void Drain(std::chrono::seconds longest);
    bool draining() const { return draining_; }
    // Rooms made from now on follow these types; open rooms keep the rules they were made under.
    void ReloadRoomTypes(RoomTypes types);
    // Taking connections, and the room directory (when there is one) answers.
    bool Ready() const;
    std::uint16_t port() const { return port_; }
    std::uint16_t metricsPort() const { return metricsPort_; }
    bool stopping() const { return stopping_; }
    std::size_t connectionCount() const { return sessions_.size(); }
    // Turn calls dropped because their sender did not have the turn.
    std::uint64_t droppedTurnCalls() const { return droppedTurnCalls_; }

    // Called by sessions.
    void OnSessionOpen(const std::shared_ptr<Session>& session);
    void OnMessage(Session& session, platform::net::Message&& message);
    void OnSessionClosed(Session& session, const std::string& reason);
    bool AcceptingMore() const;
    const ServerOptions& options() const { return options_; }
    // Lines go to this log from now on (by default standard output, plain); set before Start().
    void SetLog(std::shared_ptr<ServerLog> log) { log_ = std::move(log); }
    const std::shared_ptr<ServerLog>& log() const { return log_; }
    void Log(const LogEntry& entry) const;
    void LogLine(const std::string& line) const { Log({.event = "message", .text = line}); }
    // What /metrics shows; set before Start() to share it with the account service.
    void SetMetrics(std::shared_ptr<ServerMetrics> metrics) { metrics_ = std::move(metrics); }
    ServerMetrics& metrics() const { return *metrics_; }
    MetricsGauges Gauges() const;
    // A reason the server cannot start, on standard error, with the node's name as in LogLine.
    void FatalLine(const std::string& line) const;
    std::uint64_t NextConnectionId() { return ++lastConnectionId_; }

  private:
    void Accept();
    void AcceptOps();
    // A failed accept: the next one after a growing pause, and a log line at most once a second.
    void AcceptFailed(const boost::system::error_code& ec);
    void HandleHello(Session& s, platform::net::Hello& m);
    // Closes `s` when the node is draining: a new match would not finish here.
    bool RefuseWhileDraining(Session& s);
    void HandleJoinRandom(Session& s);
    void HandleCreate(Session& s, platform::net::CreateRoom& m);
    void HandleJoin(Session& s, const std::string& name, platform::net::RoomOperation op);
    void HandleLeave(Session& s);
    void HandleJoinLobby(Session& s);
    void HandleLeaveLobby(Session& s, bool notify);
    void HandleFlags(Session& s, const platform::net::SetRoomFlags& m);
    void HandleRpc(Session& s, platform::net::RpcCall& m);
    // False (and nothing relayed) when the sender does not have the turn; a flip hands it on.
    bool TakeTurnCall(Room& room, Session& s, const std::string& method);

    void Fail(Session& s, platform::net::RoomOperation op, platform::net::FailureCode code, std::string text);
    // The session waits for the directory; unless Settle() comes first, the operation fails with `code`
    // once the directory's deadline has passed, so every request is answered.
    std::uint64_t AwaitDirectory(Session& s, platform::net::RoomOperation op,
                                 platform::net::FailureCode code);
    // False when the directory's answer came after the deadline (the client has had its failure).
    bool Settle(Session& s, std::uint64_t ticket);
    // After an outage (Redis may have restarted empty): this node's rooms go into the directory again.
    void RegisterRoomsAgain();
    void CreateLocal(Session& s, std::string name, std::uint8_t maxPlayers, bool open, bool visible);
    void JoinLocal(Session& s, Room& room, bool created);
    void RemoveFromRoom(Session& s, bool notifySelf);
    // A dropped connection in a room that keeps places: the member stays, without a session, until it
    // comes back with its token or the time is up.
    bool KeepPlace(Session& s);
    void DropAway(const std::string& roomName, std::int32_t actor);
    void Rejoin(Session& s, const std::string& token);
    void SendServerCall(Room& room, std::int32_t except, const std::string& method,
                        std::vector<platform::net::RpcArg> args);
    void CloseRoom(Room& room);
    void Unjoinable(Room& room);   // out of join random's choice
    void RoomChanged(Room& room);  // joinable set, lobby deltas, directory
    std::string UniqueRoomName();
    Room* FindLocalRandom(const std::string& key);
    // Rooms made from `client` that are still open have reached the bound.
    bool RoomsPerClientReached(const std::string& client) const;
    // A refusal line at most once a second (a refused host may try again and again).
    void LogRefusal(std::uint64_t connection, const std::string& line);
    // While draining: connections no running match holds any more are sent away, once per turn of
    // the loop however many rooms ended in it.
    void ScheduleDrainCheck();
    void DrainCheck();
    bool InRunningMatch(const Session& s) const;
    // Closes `s` for the restart, telling it first where another node is when the directory knows one.
    void SendAway(Session& s);

    void ScheduleLobbyFlush();
    void FlushLobby();
    void SendFullList(Session& s);
    void PollDirectoryList();
    void ScheduleIdleCheck();

    boost::asio::io_context& io_;
    ServerOptions options_;
    // Replaced whole by ReloadRoomTypes; each room keeps the set it was made under.
    std::shared_ptr<const RoomTypes> types_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::ip::tcp::acceptor opsAcceptor_;
    boost::asio::steady_timer lobbyTimer_;
    boost::asio::steady_timer idleTimer_;
    boost::asio::steady_timer directoryTimer_;
    boost::asio::steady_timer acceptTimer_;
    boost::asio::steady_timer drainTimer_;
    AcceptBackoff acceptBackoff_;
    std::chrono::steady_clock::time_point lastAcceptLog_{};
    std::chrono::steady_clock::time_point lastRefusalLog_{};
    std::chrono::steady_clock::time_point lastClientRefusalLog_{};
    // What each client address holds; an address goes when it holds nothing.
    struct ClientUse {
        int connections = 0;
        int rooms = 0;
    };
    std::unordered_map<std::string, ClientUse> clients_;
    void ReleaseClient(const std::string& client, int connections, int rooms);
    // Every open connection, whatever it speaks; set by Start().
    std::shared_ptr<ConnectionLimit> connections_;
    std::unique_ptr<RoomDirectory> directory_;
    accounts::AccountWorker* accounts_ = nullptr;
    devidp::DevIdentityProvider* devIdp_ = nullptr;
    web::WebWorker* web_ = nullptr;
    boost::asio::ssl::context* tls_ = nullptr;
    std::uint16_t port_ = 0;
    std::uint16_t metricsPort_ = 0;
    bool stopping_ = false;
    bool draining_ = false;
    bool drainCheckPosted_ = false;
    std::optional<NodeAddress> drainTarget_;  // another live node, for the clients sent away
    std::shared_ptr<ServerLog> log_;
    std::shared_ptr<ServerMetrics> metrics_;
    bool lobbyFlushScheduled_ = false;
    std::uint64_t lastConnectionId_ = 0;
    std::uint64_t roomSerial_ = 0;
    std::uint64_t droppedTurnCalls_ = 0;
    // Tokens of kept places: room name and actor.
    std::unordered_map<std::string, std::pair<std::string, std::int32_t>> rejoinTokens_;
    std::chrono::steady_clock::time_point lastBusy_;

    std::unordered_map<std::uint64_t, std::shared_ptr<Session>> sessions_;
    std::unordered_map<std::string, std::unique_ptr<Room>> rooms_;
    struct BySerial {
        bool operator()(const Room* a, const Room* b) const { return a->serial < b->serial; }
    };
    std::map<std::string, std::set<Room*, BySerial>> joinable_;  // by key
    std::map<std::string, std::set<Session*>> lobby_;            // by key
    std::map<std::string, std::map<std::string, platform::net::RoomListEntry>> lobbyDeltas_;
    // With a directory: the last list each key's lobby was sent, to send only changes.
    std::map<std::string, std::map<std::string, platform::net::RoomListEntry>> directoryLists_;
};

}  // namespace server
