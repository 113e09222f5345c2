#pragma once
// bubbles-server's core: one io_context thread owns every session, room and lobby, so room state needs no
// locks. Remote calls are relayed, never executed here.
// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <boost/asio.hpp>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/net/room_protocol.h"
#include "room_directory.h"
#include "room_types.h"

namespace server {

struct ServerOptions {
    std::string bind = "127.0.0.1";
    std::uint16_t port = 7350;
    std::string publicHost;  // the address other nodes send clients to; default: bind
    std::string nodeName;    // empty: HOST:PORT
    std::string roomTypesPath;
    std::string redis;  // HOST:PORT; empty: one node on its own
    int maxConnections = 16000;
    int maxRooms = 8000;
    double messagesPerSecond = 40.0;  // per connection, sustained
    double messageBurst = 80.0;
    int idleTimeoutSec = 20;  // a connection silent this long (pings unanswered) is dropped
    int helloTimeoutSec = 10;
    int exitWhenIdleSec = 0;  // > 0: exit after this long without connections (the embedded server)
    bool quiet = false;       // no per-connection lines (load tests)
};

class Session;

struct Room {
    std::string name;
    std::string key;  // room type + "/" + game version: who may meet in it
    const RoomType* type = nullptr;
    std::uint8_t maxPlayers = 2;
    bool isOpen = true;
    bool isVisible = true;
    std::uint64_t serial = 0;  // creation order, for join random
    std::int32_t nextActor = 1;
    std::int32_t masterActor = 0;
    struct Member {
        std::int32_t actor;
        Session* session;
    };
    std::vector<Member> members;

    bool Joinable() const { return isOpen && isVisible && members.size() < maxPlayers; }
    Session* Find(std::int32_t actor) const;
};

class RoomServer {
  public:
    RoomServer(boost::asio::io_context& io, ServerOptions options, RoomTypes types);
    ~RoomServer();

    // Binds and starts accepting; false with a logged reason when the port cannot be bound.
    bool Start();
    // Stops accepting, says goodbye to every connection and lets the io_context run dry.
    void Shutdown();
    std::uint16_t port() const { return port_; }
    bool stopping() const { return stopping_; }
    std::size_t connectionCount() const { return sessions_.size(); }

    // Called by sessions.
    void OnSessionOpen(const std::shared_ptr<Session>& session);
    void OnMessage(Session& session, platform::net::Message&& message);
    void OnSessionClosed(Session& session, const std::string& reason);
    bool AcceptingMore() const;
    const ServerOptions& options() const { return options_; }
    void LogLine(const std::string& line) const;
    std::uint64_t NextConnectionId() { return ++lastConnectionId_; }

  private:
    void Accept();
    void HandleHello(Session& s, platform::net::Hello& m);
    void HandleJoinRandom(Session& s);
    void HandleCreate(Session& s, platform::net::CreateRoom& m);
    void HandleJoin(Session& s, const std::string& name, platform::net::RoomOperation op);
    void HandleLeave(Session& s);
    void HandleJoinLobby(Session& s);
    void HandleLeaveLobby(Session& s, bool notify);
    void HandleFlags(Session& s, const platform::net::SetRoomFlags& m);
    void HandleRpc(Session& s, platform::net::RpcCall& m);

    void Fail(Session& s, platform::net::RoomOperation op, platform::net::FailureCode code, std::string text);
    void CreateLocal(Session& s, std::string name, std::uint8_t maxPlayers, bool open, bool visible);
    void JoinLocal(Session& s, Room& room, bool created);
    void RemoveFromRoom(Session& s, bool notifySelf);
    void CloseRoom(Room& room);
    void RoomChanged(Room& room);  // joinable set, lobby deltas, directory
    std::string UniqueRoomName();
    Room* FindLocalRandom(const std::string& key);

    void ScheduleLobbyFlush();
    void FlushLobby();
    void SendFullList(Session& s);
    void PollDirectoryList();
    void ScheduleIdleCheck();

    boost::asio::io_context& io_;
    ServerOptions options_;
    RoomTypes types_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer lobbyTimer_;
    boost::asio::steady_timer idleTimer_;
    boost::asio::steady_timer directoryTimer_;
    std::unique_ptr<RoomDirectory> directory_;
    std::uint16_t port_ = 0;
    bool stopping_ = false;
    bool lobbyFlushScheduled_ = false;
    std::uint64_t lastConnectionId_ = 0;
    std::uint64_t roomSerial_ = 0;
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
