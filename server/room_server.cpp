/*
 * Runs one node of the game server: it admits connections, brings clients together in rooms and
 * relays their calls. Sessions report through OnSessionOpen, OnMessage and OnSessionClosed, and
 * OnMessage picks the handler for a message. Joins, departures and flag changes end in RoomChanged
 * or CloseRoom, which keep the join-random index, the lobby lists and the directory in step with
 * rooms_. Directory answers come later, so a handler that needs one marks the session busy with
 * AwaitDirectory and goes on only after Settle. Drain empties the node while its matches finish,
 * and Shutdown ends it.
 */
#include "room_server.h"

#include <algorithm>
#include <iostream>
#include <random>

#include "http_connection.h"
#include "session.h"

namespace server {

namespace net = platform::net;
namespace websocket = boost::beast::websocket;
using boost::asio::ip::tcp;
using net::FailureCode;
using net::RoomOperation;

namespace {
// JoinRoom with this prefix and a member's rejoin token takes that member's kept place back.
constexpr const char* kRejoinPrefix = "rejoin:";

// Makes 32 hex digits: eight draws, of which the lowest 16 bits each give four digits, lowest
// first. A draw that ends in 0x1a2b adds "b2a1".
std::string NewRejoinToken() {
    static std::random_device device;
    static const char* hex = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < 8; ++i) {
        const unsigned v = device();
        for (int k = 0; k < 4; ++k) token.push_back(hex[(v >> (k * 4)) & 0xF]);
    }
    return token;
}

// Lobby changes wait this long for others to join them in one list. The poll period below is how
// often the lists are fetched when the rooms are shared through the directory.
constexpr auto kLobbyFlushDelay = std::chrono::milliseconds(100);
constexpr auto kDirectoryPollPeriod = std::chrono::milliseconds(500);
// A room operation that waits for the directory longer than this fails.
constexpr auto kDirectoryDeadline = std::chrono::seconds(3);

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// The close reason of a node that is going away and will be back, or replaced; the game tells its player.
constexpr const char* kRestarting = "server restarting";
// The server call that names another node before such a close: host, port.
constexpr const char* kMoveToNode = "MoveToNode";

// The count includes kept places, since these are taken as far as a newcomer is concerned. It fits
// one byte because a room never takes more members than maxPlayers, which came from a one-byte
// value.
net::RoomListEntry EntryOf(const Room& room, bool removed) {
    net::RoomListEntry e;
    e.name = room.name;
    e.playerCount = static_cast<std::uint8_t>(room.members.size());
    e.maxPlayers = room.maxPlayers;
    e.isOpen = room.isOpen;
    e.removed = removed;
    return e;
}
// Numbers from the directory are plain ints and are clamped before they are narrowed: 300 becomes
// 255, where a bare cast would make it 44.
net::RoomListEntry EntryOf(const RoomRecord& r) {
    net::RoomListEntry e;
    e.name = r.name;
    e.playerCount = static_cast<std::uint8_t>(std::clamp(r.playerCount, 0, 255));
    e.maxPlayers = static_cast<std::uint8_t>(std::clamp(r.maxPlayers, 0, 255));
    e.isOpen = r.isOpen;
    return e;
}
// A snapshot for the directory. Kept places count as players here too, so other nodes send nobody
// to a place that is being held for someone.
RoomRecord RecordOf(const Room& room) {
    return RoomRecord{room.name,       room.key,    static_cast<int>(room.members.size()),
                      room.maxPlayers, room.isOpen, room.isVisible};
}
// Compares what a lobby member gets to see. The names are left out because the caller has already
// matched the two entries by name.
bool SameEntry(const net::RoomListEntry& a, const net::RoomListEntry& b) {
    return a.playerCount == b.playerCount && a.maxPlayers == b.maxPlayers && a.isOpen == b.isOpen;
}
// What a member who has just joined, or come back, is told about the room.
net::JoinedRoom JoinedOf(const Room& room, std::int32_t actor, bool created) {
    net::JoinedRoom joined;
    joined.name = room.name;
    joined.maxPlayers = room.maxPlayers;
    joined.isOpen = room.isOpen;
    joined.isVisible = room.isVisible;
    joined.created = created;
    joined.localActor = actor;
    joined.masterActor = room.masterActor;
    // Lists everyone in the room, members who are away included. The newcomer appears too,
    // provided the caller has added it to members before.
    for (const auto& m : room.members) joined.players.push_back({m.actor, m.nickname});
    return joined;
}
}  // namespace

// Counts members with a connection, unlike members.size(), which counts kept places as well: with
// one of two players away this gives 1 and the size stays 2.
int Room::PresentCount() const {
    int n = 0;
    for (const auto& m : members) n += m.session ? 1 : 0;
    return n;
}

// One connected member who has been silent since then makes this false. Members who are away are
// passed over, as they have no session to hear from.
bool Room::HeardSince(std::chrono::steady_clock::time_point since) const {
    for (const auto& m : members)
        if (m.session && m.session->lastHeard < since) return false;
    return true;
}

// Gives nullptr both for an unknown actor and for one whose place is kept, so callers can treat
// either as not reachable.
Session* Room::Find(std::int32_t actor) const {
    for (const auto& m : members) {
        if (m.actor == actor) return m.session;
    }
    return nullptr;
}

// The room types sit behind a shared pointer to const data, so a reload can swap the table while
// existing rooms go on with theirs. The idle clock starts now, so a node that nobody ever connects
// to can exit as well.
RoomServer::RoomServer(boost::asio::io_context& io, ServerOptions options, RoomTypes types)
    : io_(io),
      options_(std::move(options)),
      types_(std::make_shared<const RoomTypes>(std::move(types))),
      acceptor_(io),
      opsAcceptor_(io),
      lobbyTimer_(io),
      idleTimer_(io),
      directoryTimer_(io),
      acceptTimer_(io),
      drainTimer_(io),
      log_(std::make_shared<ServerLog>()),
      metrics_(std::make_shared<ServerMetrics>()) {
    if (options_.publicHost.empty()) options_.publicHost = options_.bind;
    lastBusy_ = std::chrono::steady_clock::now();
}

RoomServer::~RoomServer() = default;

void RoomServer::Log(const LogEntry& entry) const { log_->Write(entry); }

// The gauges may be read before Start has made connections_, which then counts as 0.
MetricsGauges RoomServer::Gauges() const {
    return {sessions_.size(), connections_ ? static_cast<std::size_t>(connections_->open()) : 0,
            rooms_.size(), draining_};
}

// Replaces the table for new Hellos and new rooms only. A client that said Hello with a type that
// is now gone stays connected and learns of it when it creates a room.
void RoomServer::ReloadRoomTypes(RoomTypes types) {
    const std::size_t count = types.types.size();
    types_ = std::make_shared<const RoomTypes>(std::move(types));
    Log({.event = "reload",
         .text =
             "room types reloaded from " + options_.roomTypesPath + ": " + std::to_string(count) + " types"});
}

// With a directory, a node that cannot reach Redis is not ready, though its local rooms go on.
bool RoomServer::Ready() const {
    return !stopping_ && !draining_ && (!directory_ || directory_->Reachable());
}

void RoomServer::FatalLine(const std::string& line) const {
    std::cerr << "bubbles-server[" << options_.nodeName << "]: " << line << '\n' << std::flush;
}

// The order matters: the port must be bound before the node has its final name and address, and
// both must be known before the directory announces them. Accept comes after connections_ is set,
// since its handler takes slots from it. Any failure returns false after a line on stderr.
bool RoomServer::Start() {
    // Until the port is bound, a node without a name of its own is named by the port it asked for.
    const bool named = !options_.nodeName.empty();
    if (!named) options_.nodeName = options_.publicHost + ":" + std::to_string(options_.port);
    boost::system::error_code ec;
    auto address = boost::asio::ip::make_address(options_.bind, ec);
    if (ec) {
        // A host name such as "localhost": its first address.
        tcp::resolver resolver(io_);
        // Blocks until the name is resolved, which happens only here at startup.
        const auto found = resolver.resolve(options_.bind, "", ec);
        if (ec || found.empty()) {
            FatalLine("bad bind address " + options_.bind + (ec ? ": " + ec.message() : std::string()));
            return false;
        }
        // IPv4 first, as clients that were told "localhost" mostly try it first too.
        address = found.begin()->endpoint().address();
        for (const auto& entry : found) {
            if (entry.endpoint().address().is_v4()) {
                address = entry.endpoint().address();
                break;
            }
        }
    }
    const tcp::endpoint ep(address, options_.port);
    acceptor_.open(ep.protocol(), ec);
    // Each step runs only if the one before succeeded, so ec keeps the first error for the message
    // below.
    if (!ec) acceptor_.set_option(boost::asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(ep, ec);
    if (!ec) acceptor_.listen(boost::asio::socket_base::max_listen_connections, ec);
    if (ec) {
        FatalLine("cannot listen on " + options_.bind + ":" + std::to_string(options_.port) + ": " +
                  ec.message());
        return false;
    }
    // With port 0 the system picks a free one, so the real number is read back. A node without a
    // name on "localhost" is called "localhost:0" until here and, say, "localhost:40123" from then
    // on.
    port_ = acceptor_.local_endpoint().port();
    if (!named) options_.nodeName = options_.publicHost + ":" + std::to_string(port_);
    log_->SetNode(options_.nodeName);
    if (!options_.redis.empty()) {
        std::string error;
        // The first two callbacks run on the io_context and may use this object. The third runs on
        // the directory's worker thread, so it holds the shared metrics and not this.
        DirectoryEvents events{[this](const std::string& line) { Log({.event = "redis", .text = line}); },
                               [this] { RegisterRoomsAgain(); },
                               [metrics = metrics_] { metrics->redisErrors.Add(); }};
        directory_ = ConnectRedisDirectory(io_, options_.redis,
                                           NodeAddress{options_.nodeName, options_.publicHost, port_},
                                           std::move(events), error);
        if (!directory_) {
            FatalLine("redis: " + error);
            return false;
        }
        Log({.event = "redis",
             .text = "sharing rooms through redis at " + options_.redis + " as " + options_.publicHost + ":" +
                     std::to_string(port_)});
        PollDirectoryList();
    }
    const long files = RaiseOpenFileLimit();
    // Room above the WebSockets for plain requests, so that a WebSocket over its limit still hears why.
    const int sockets = options_.maxSockets > 0 ? options_.maxSockets : options_.maxConnections + 1024;
    connections_ = std::make_shared<ConnectionLimit>(ConnectionCap(sockets, files));
    Log({.event = "start",
         .text = "connections at most " + std::to_string(connections_->limit()) + " (open files " +
                 std::to_string(files) + ")"});
    // A negative port turns the metrics listener off, and 0 lets the system choose one. It is
    // bound to the loopback address, so only this machine can reach it.
    if (options_.metricsPort >= 0) {
        const tcp::endpoint ops(boost::asio::ip::address_v4::loopback(),
                                static_cast<std::uint16_t>(options_.metricsPort));
        opsAcceptor_.open(ops.protocol(), ec);
        if (!ec) opsAcceptor_.set_option(boost::asio::socket_base::reuse_address(true), ec);
        if (!ec) opsAcceptor_.bind(ops, ec);
        if (!ec) opsAcceptor_.listen(64, ec);
        if (ec) {
            FatalLine("cannot listen for metrics on 127.0.0.1:" + std::to_string(options_.metricsPort) +
                      ": " + ec.message());
            return false;
        }
        metricsPort_ = opsAcceptor_.local_endpoint().port();
        Log({.event = "start", .text = "metrics on 127.0.0.1:" + std::to_string(metricsPort_)});
        AcceptOps();
    }
    Log({.event = "start", .text = "listening on " + address.to_string() + ":" + std::to_string(port_)});
    Accept();
    ScheduleIdleCheck();
    return true;
}

// Keeps one accept pending: a completed accept starts the next, and after a failure AcceptFailed
// does so once its pause is over. Each socket gets a strand of its own.
void RoomServer::Accept() {
    acceptor_.async_accept(boost::asio::make_strand(io_), [this](boost::system::error_code ec,
                                                                 tcp::socket socket) {
        if (stopping_) return;
        if (ec == boost::asio::error::connection_aborted) return Accept();  // the client gave up first
        if (ec) return AcceptFailed(ec);
        acceptBackoff_.Succeeded();
        // The slot travels with the stream. When none is free, the socket is refused and accepting
        // goes on, so that clients get an answer instead of waiting in the queue.
        if (auto slot = ConnectionLimit::TryTake(connections_)) {
            std::make_shared<HttpConnection>(*this, accounts_,
                                             MakeHttpStream(std::move(socket), tls_, std::move(slot),
                                                            std::chrono::seconds(options_.headerTimeoutSec)))
                ->Start();
        } else {
            RefuseConnection(socket, tls_ != nullptr);
            metrics_->Refused(Refusal::Sockets);
            const auto now = std::chrono::steady_clock::now();
            // The metric counts every refusal, while the log gets one line a second at most, so a
            // flood of connections does not become a flood of lines.
            if (now - lastRefusalLog_ >= std::chrono::seconds(1)) {
                lastRefusalLog_ = now;
                Log({.level = LogLevel::Warn,
                     .event = "refusal",
                     .text = "refusing connections: " + std::to_string(connections_->limit()) + " open"});
            }
        }
        Accept();
    });
}

// Works like Accept for the metrics port, without TLS, and shares its connection limit. The true
// passed to HttpConnection is what sets these connections apart from those of the game port.
void RoomServer::AcceptOps() {
    opsAcceptor_.async_accept(
        boost::asio::make_strand(io_), [this](boost::system::error_code ec, tcp::socket socket) {
            if (stopping_ || ec == boost::asio::error::operation_aborted) return;
            if (ec) {
                // Out of file handles the next accept fails at once too: wait a little rather than spin.
                auto pause = std::make_shared<boost::asio::steady_timer>(io_, std::chrono::milliseconds(100));
                // The handler holds the timer it waits on; without that copy the timer would be
                // destroyed at the end of this block and the wait cancelled.
                pause->async_wait([this, pause](boost::system::error_code waitEc) {
                    if (!waitEc && !stopping_) AcceptOps();
                });
                return;
            }
            if (auto slot = ConnectionLimit::TryTake(connections_)) {
                auto stream = MakeHttpStream(std::move(socket), nullptr, std::move(slot),
                                             std::chrono::seconds(options_.headerTimeoutSec));
                std::make_shared<HttpConnection>(*this, accounts_, std::move(stream), true)->Start();
            } else {
                RefuseConnection(socket, false);
            }
            AcceptOps();
        });
}

// Starts the next accept after the pause that acceptBackoff_ gives; a successful accept resets it.
// The warning is limited to one a second, as for refusals.
void RoomServer::AcceptFailed(const boost::system::error_code& ec) {
    // Out of file handles the connection stays queued and accept fails again at once: wait instead.
    const auto wait = acceptBackoff_.Failed();
    const auto now = std::chrono::steady_clock::now();
    if (now - lastAcceptLog_ >= std::chrono::seconds(1)) {
        lastAcceptLog_ = now;
        Log({.level = LogLevel::Warn,
             .event = "accept_failed",
             .text = "accept failed: " + ec.message() + "; accepting again in " +
                     std::to_string(wait.count()) + " ms"});
    }
    acceptTimer_.expires_after(wait);
    acceptTimer_.async_wait([this](boost::system::error_code waitEc) {
        if (!waitEc && !stopping_) Accept();
    });
}

// Can be called more than once; only the first call acts. stopping_ is set before anything is
// cancelled, so handlers that still complete see it and start nothing new.
void RoomServer::Shutdown() {
    if (stopping_) return;
    stopping_ = true;
    Log({.event = "stop", .text = "shutting down"});
    boost::system::error_code ec;
    acceptor_.close(ec);
    opsAcceptor_.close(ec);
    lobbyTimer_.cancel();
    idleTimer_.cancel();
    directoryTimer_.cancel();
    acceptTimer_.cancel();
    drainTimer_.cancel();
    // Drain has withdrawn the node already, so it is not done twice.
    if (directory_ && !draining_) directory_->Withdraw();
    // After a drain the node is going away for good only as far as the clients can tell: it restarts.
    const char* why = draining_ ? kRestarting : "server shutting down";
    // A copy, because closing a session can lead to OnSessionClosed, which erases from sessions_.
    // The copy also keeps the sessions alive through the loop.
    auto all = sessions_;
    for (auto& [id, s] : all) {
        if (draining_) {
            SendAway(*s);
        } else {
            s->Close(websocket::close_code::going_away, why);
        }
    }
}

// Takes no new connections or room joins, leaves the directory and lets running matches finish.
// Sessions outside a match are sent away as soon as DrainCheck runs. The node stops when no match
// is left or when the time is up, whichever comes first.
void RoomServer::Drain(std::chrono::seconds longest) {
    if (stopping_ || draining_) return;
    // Set ahead of the rest: joins are now refused, lost connections keep no place, and
    // ScheduleDrainCheck begins to act.
    draining_ = true;
    boost::system::error_code ec;
    acceptor_.close(ec);
    acceptTimer_.cancel();
    idleTimer_.cancel();
    if (directory_) directory_->Withdraw();
    int matches = 0;
    for (const auto& [name, room] : rooms_) matches += room->PresentCount() >= 2 ? 1 : 0;
    Log({.event = "drain",
         .text = "draining: " + std::to_string(matches) + " matches running, " +
                 std::to_string(sessions_.size()) + " connections; stopping in at most " +
                 std::to_string(longest.count()) + " s"});
    if (directory_) {
        // The clients sent away are told where another node is, so the first to go wait for that answer.
        directory_->OtherNode([this](std::optional<NodeAddress> other) {
            drainTarget_ = std::move(other);
            if (drainTarget_) {
                Log({.event = "drain",
                     .text = "sending clients to " + drainTarget_->node + " at " + drainTarget_->host + ":" +
                             std::to_string(drainTarget_->port)});
            }
            DrainCheck();
        });
    }
    // Runs beside the directory query, so the time limit holds even if that answer is slow.
    // Shutdown cancels the timer, and its handler then sees the error and returns.
    drainTimer_.expires_after(longest);
    drainTimer_.async_wait([this](boost::system::error_code e) {
        if (e || stopping_) return;
        Log({.event = "drain", .text = "drain time is up"});
        Shutdown();
    });
    // With no directory there is no answer to wait for, and clients are sent away without an
    // address.
    if (!directory_) DrainCheck();
}

// The call has to go out ahead of the close, after which the client hears nothing more. Actor 0
// and view 0 stand for the server in such a delivery. With no other node known the client gets
// only the close reason.
void RoomServer::SendAway(Session& s) {
    if (drainTarget_) {
        s.Send(net::RpcDelivery{0, 0, kMoveToNode, {drainTarget_->host, std::int32_t{drainTarget_->port}}});
    }
    s.Close(websocket::close_code::going_away, kRestarting);
}

// A match needs two connected members. One player waiting alone, or left with a kept place, does
// not hold up a drain.
bool RoomServer::InRunningMatch(const Session& s) const { return s.room && s.room->PresentCount() >= 2; }

// Posted and not run at once, because the callers are still in the middle of removing a session or
// a member and a check may close sessions or shut the node down. The flag folds several requests
// into one check.
void RoomServer::ScheduleDrainCheck() {
    if (!draining_ || stopping_ || drainCheckPosted_) return;
    drainCheckPosted_ = true;
    boost::asio::post(io_, [this] {
        drainCheckPosted_ = false;
        DrainCheck();
    });
}

// Collects the sessions first and sends them away afterwards, since a close may change sessions_.
// With five sessions, two of them in a match, three go and the node stays up; once the match is
// over all count as away and it shuts down. With no sessions it shuts down at once.
void RoomServer::DrainCheck() {
    if (!draining_ || stopping_) return;
    std::vector<std::shared_ptr<Session>> away;
    for (const auto& [id, s] : sessions_)
        if (!InRunningMatch(*s)) away.push_back(s);
    const bool none = away.size() == sessions_.size();
    for (auto& s : away) SendAway(*s);
    if (none) {
        Log({.event = "drain", .text = "every match has ended"});
        Shutdown();
    }
}

// Counts WebSocket sessions only. Plain requests are held by the separate socket limit in
// connections_.
bool RoomServer::AcceptingMore() const {
    return !stopping_ && static_cast<int>(sessions_.size()) < options_.maxConnections;
}

// Applies the server's limit and then the one per address. A refused session is never put into
// sessions_, so OnSessionClosed ignores it and no count is taken back that was never added.
void RoomServer::OnSessionOpen(const std::shared_ptr<Session>& session) {
    if (!AcceptingMore()) {
        metrics_->Refused(Refusal::ServerFull);
        Log({.level = LogLevel::Warn,
             .event = "refusal",
             .connection = session->id(),
             .text = "conn " + std::to_string(session->id()) + " refused from " + session->peer() +
                     ": server full"});
        session->Send(net::Refused{"server full"});
        session->Close(websocket::close_code::try_again_later, "server full");
        return;
    }
    const int perClient = options_.connectionsPerClient;
    if (perClient > 0 && clients_[session->client()].connections >= perClient) {
        ReleaseClient(session->client(), 0, 0);
        metrics_->Refused(Refusal::ConnectionsPerClient);
        LogRefusal(session->id(), "conn " + std::to_string(session->id()) + " refused from " +
                                      session->peer() + ": " + std::to_string(perClient) +
                                      " connections from this address");
        session->Send(net::Refused{"too many connections from this address"});
        session->Close(websocket::close_code::try_again_later, "too many connections from this address");
        return;
    }
    ++clients_[session->client()].connections;
    // Remembers that this session was counted, so that its close gives the count back.
    session->countedForClient = true;
    sessions_.emplace(session->id(), session);
    if (!options_.quiet)
        Log({.event = "conn_open",
             .connection = session->id(),
             .text = "conn " + std::to_string(session->id()) + " open from " + session->peer()});
}

// Limits refusal lines to one a second over all clients together; callers count each refusal in
// the metrics themselves.
void RoomServer::LogRefusal(std::uint64_t connection, const std::string& line) {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastClientRefusalLog_ < std::chrono::seconds(1)) return;
    lastClientRefusalLog_ = now;
    Log({.level = LogLevel::Warn, .event = "refusal", .connection = connection, .text = line});
}

// Takes back connections and rooms from an address. The entry goes only when both are used up, as
// a room can outlive its creator's connection: with 0 connections and 1 room it stays. Without the
// removal the map would grow with every address seen.
void RoomServer::ReleaseClient(const std::string& client, int connections, int rooms) {
    auto it = clients_.find(client);
    if (it == clients_.end()) return;
    it->second.connections -= connections;
    it->second.rooms -= rooms;
    if (it->second.connections <= 0 && it->second.rooms <= 0) clients_.erase(it);
}

// A limit of 0 or less means none. The lookup uses find, so asking leaves no entry behind.
bool RoomServer::RoomsPerClientReached(const std::string& client) const {
    if (options_.roomsPerClient <= 0) return false;
    auto it = clients_.find(client);
    return it != clients_.end() && it->second.rooms >= options_.roomsPerClient;
}

// Takes a closed session out of its room or keeps its place, then out of the lobby and the counts.
// The erase comes last, after everything that reads the session's state, and the drain check after
// that, so that it no longer sees the session.
void RoomServer::OnSessionClosed(Session& s, const std::string& reason) {
    auto it = sessions_.find(s.id());
    if (it == sessions_.end()) return;
    auto keep = it->second;  // the session stays alive until this handler ends
    // A client that said goodbye (a close frame) has left, and one the server closed is out; only a
    // connection that was lost keeps its place.
    const bool lost = reason != "closed by peer" && !s.closedByServer();
    if (s.busyDeadline) s.busyDeadline->cancel();
    // KeepPlace is tried only for a lost connection. When it refuses, for instance because nobody
    // else is present, the member leaves the room as if by choice.
    if (!lost || !KeepPlace(s)) RemoveFromRoom(s, false);
    HandleLeaveLobby(s, false);
    if (s.countedForClient) ReleaseClient(s.client(), 1, 0);
    sessions_.erase(it);
    // The idle clock starts anew when the last session goes.
    if (sessions_.empty()) lastBusy_ = std::chrono::steady_clock::now();
    ScheduleDrainCheck();
    if (!options_.quiet)
        Log({.event = "conn_closed",
             .connection = s.id(),
             .text = "conn " + std::to_string(s.id()) + " closed: " + reason});
}

// Picks the handler by the message's type at compile time. Kinds that only the server may send end
// in the last branch.
void RoomServer::OnMessage(Session& s, net::Message&& message) {
    // Set before the handler runs: HeardSince uses it to pass over silent rooms, and HandleRpc
    // measures the relay time from it.
    s.lastHeard = std::chrono::steady_clock::now();
    std::visit(
        [&](auto& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, net::Hello>) {
                HandleHello(s, m);
            } else if constexpr (std::is_same_v<T, net::JoinRandom>) {
                HandleJoinRandom(s);
            } else if constexpr (std::is_same_v<T, net::CreateRoom>) {
                HandleCreate(s, m);
            } else if constexpr (std::is_same_v<T, net::JoinRoom>) {
                HandleJoin(s, m.name, RoomOperation::JoinRoom);
            } else if constexpr (std::is_same_v<T, net::LeaveRoom>) {
                HandleLeave(s);
            } else if constexpr (std::is_same_v<T, net::JoinLobby>) {
                HandleJoinLobby(s);
            } else if constexpr (std::is_same_v<T, net::LeaveLobby>) {
                HandleLeaveLobby(s, true);
            } else if constexpr (std::is_same_v<T, net::SetRoomFlags>) {
                HandleFlags(s, m);
            } else if constexpr (std::is_same_v<T, net::RpcCall>) {
                HandleRpc(s, m);
            } else {
                s.Violation(Violation::OutOfPlace, "server message kind from a client");
            }
        },
        message);
}

// Accepts one Hello per connection. An unknown room type gets a Refused message ahead of the
// close, so the client can tell its player why.
void RoomServer::HandleHello(Session& s, net::Hello& m) {
    if (s.greeted) return s.Violation(Violation::OutOfPlace, "second Hello");
    if (!types_->Find(m.roomType)) {
        metrics_->Refused(Refusal::UnknownRoomType);
        Log({.level = LogLevel::Warn,
             .event = "refusal",
             .connection = s.id(),
             .text = "conn " + std::to_string(s.id()) + " refused: unknown room type " + Quote(m.roomType)});
        s.Send(net::Refused{"unknown room type"});
        return s.Close(websocket::close_code::policy_error, "unknown room type");
    }
    if (m.gameVersion.empty()) return s.Violation(Violation::Malformed, "empty game version");
    s.greeted = true;
    s.roomType = m.roomType;
    // The key decides who can meet: random joins, lobby lists and joins by name all compare it.
    // Type "duel" with version "1.2" gives "duel/1.2", so other versions of the game stay apart.
    s.key = m.roomType + "/" + m.gameVersion;
    s.nickname = m.nickname;
    if (!options_.quiet) {
        Log({.event = "hello",
             .connection = s.id(),
             .text = "conn " + std::to_string(s.id()) + " hello " + Quote(s.nickname) + " version " +
                     Quote(m.gameVersion)});
    }
    s.Send(net::Welcome{static_cast<std::int32_t>(s.id()), s.nickname, options_.nodeName});
}

// Reports a failed operation and leaves the session as it is, so the client can try something
// else.
void RoomServer::Fail(Session& s, RoomOperation op, FailureCode code, std::string text) {
    s.Send(net::OperationFailed{op, code, std::move(text)});
}

// Marks the session busy, which blocks further room operations, and starts the deadline. Each wait
// has its own ticket. If ticket 1 times out and the client asks again under ticket 2, a late
// answer for ticket 1 no longer matches and is dropped.
std::uint64_t RoomServer::AwaitDirectory(Session& s, RoomOperation op, FailureCode code) {
    s.busy = true;
    const std::uint64_t ticket = ++s.busyTicket;
    if (!s.busyDeadline) s.busyDeadline = std::make_shared<boost::asio::steady_timer>(io_);
    s.busyDeadline->expires_after(kDirectoryDeadline);
    // Held weakly, so the wait does not keep a closed session alive.
    std::weak_ptr<Session> weak = s.shared_from_this();
    s.busyDeadline->async_wait([this, weak, ticket, op, code](boost::system::error_code ec) {
        auto self = weak.lock();
        // Covers a cancelled timer, a session that has gone and a wait that is already settled or
        // replaced by a newer one. Only the current wait may fail the operation.
        if (ec || !self || !sessions_.count(self->id()) || !self->busy || self->busyTicket != ticket) return;
        self->busy = false;
        Fail(*self, op, code, "room directory did not answer");
    });
    return ticket;
}

// Either the answer or the deadline ends a wait, whichever comes first; the other finds busy
// cleared or the ticket changed. A caller that gets false must not touch the session, but may have
// a claim to give back.
bool RoomServer::Settle(Session& s, std::uint64_t ticket) {
    if (!s.busy || s.busyTicket != ticket) return false;
    s.busy = false;
    if (s.busyDeadline) s.busyDeadline->cancel();
    return true;
}

// Rebuilds this node's part of the directory after an outage. The directory works off its calls in
// order, so all old entries are gone before the first claim is tried.
void RoomServer::RegisterRoomsAgain() {
    if (!directory_ || stopping_) return;
    // What the directory still holds of this node may be stale (closings it missed): start afresh.
    directory_->ForgetOwnRooms();
    // Shared by all callbacks and counted down, so that the one with the last answer writes the
    // summary. With no rooms there would be no callback, hence the separate line below.
    auto left = std::make_shared<std::size_t>(rooms_.size());
    const std::size_t total = rooms_.size();
    if (total == 0) return Log({.event = "redis", .text = "redis: 0 rooms registered again"});
    for (const auto& [name, room] : rooms_) {
        directory_->Claim(RecordOf(*room), [this, name, left, total](ClaimResult result) {
            // The room is looked up again by name, since it may have closed while the claim was
            // under way. If it is still here, the Update brings current numbers and puts it into
            // the join-random set, which a claim does not do. If it is gone, the name is given
            // back.
            auto it = rooms_.find(name);
            if (result == ClaimResult::Claimed && it != rooms_.end()) {
                directory_->Update(RecordOf(*it->second));
            } else if (result == ClaimResult::Claimed) {
                directory_->Remove(name);
            } else if (result == ClaimResult::Taken) {
                Log({.level = LogLevel::Warn,
                     .event = "redis",
                     .room = name,
                     .text = "redis: room " + Quote(name) + " is held by another node now"});
            }
            if (--*left == 0)
                Log({.event = "redis",
                     .text = "redis: " + std::to_string(total) + " rooms registered again"});
        });
    }
}

// Looks only at rooms of this node that can be joined now. If each of them has a silent member,
// the first one is returned all the same, so nullptr means that there is no joinable room here.
Room* RoomServer::FindLocalRandom(const std::string& key) {
    auto it = joinable_.find(key);
    if (it == joinable_.end() || it->second.empty()) return nullptr;
    // The oldest room someone has spoken in lately: a room whose members stay silent may be held by a
    // client that never plays, and comes only when there is nothing else.
    const auto recent = std::chrono::steady_clock::now() - std::chrono::seconds(options_.quietRoomSec);
    for (Room* room : it->second)
        if (room->HeardSince(recent)) return room;
    return *it->second.begin();
}

// True means that the client has been sent away and the caller must return without doing anything
// else.
bool RoomServer::RefuseWhileDraining(Session& s) {
    if (!draining_) return false;
    metrics_->Refused(Refusal::Draining);
    SendAway(s);
    return true;
}

// A room on this node is preferred and needs no answer from Redis. Only when there is none is the
// directory asked for one elsewhere.
void RoomServer::HandleJoinRandom(Session& s) {
    if (RefuseWhileDraining(s)) return;
    if (s.room || s.busy)
        return Fail(s, RoomOperation::JoinRandom, FailureCode::InvalidState, "already in a room");
    if (Room* room = FindLocalRandom(s.key)) return JoinLocal(s, *room, false);
    if (!directory_) return Fail(s, RoomOperation::JoinRandom, FailureCode::NoMatchFound, "no open room");
    const auto ticket = AwaitDirectory(s, RoomOperation::JoinRandom, FailureCode::NoMatchFound);
    std::weak_ptr<Session> weak = s.shared_from_this();
    directory_->FindRandom(s.key, [this, weak, ticket](std::optional<DirectoryRoom> found) {
        auto self = weak.lock();
        if (!self || !sessions_.count(self->id()) || !Settle(*self, ticket)) return;
        if (!found) return Fail(*self, RoomOperation::JoinRandom, FailureCode::NoMatchFound, "no open room");
        // The room found may be one that was opened on this node during the wait. The directory
        // can lag behind, so the local state decides whether it can still be joined; a redirect to
        // this same node would be pointless.
        auto local = rooms_.find(found->room.name);
        if (local != rooms_.end()) {
            if (local->second->Joinable() && local->second->key == self->key)
                return JoinLocal(*self, *local->second, false);
            return Fail(*self, RoomOperation::JoinRandom, FailureCode::NoMatchFound, "no open room");
        }
        if (!options_.quiet) {
            Log({.event = "redirect",
                 .connection = self->id(),
                 .room = found->room.name,
                 .text = "conn " + std::to_string(self->id()) + " sent to " + found->where.host + ":" +
                         std::to_string(found->where.port) + " for room " + Quote(found->room.name)});
        }
        // The client has to connect to the other node itself and ask for the room there; nothing
        // is reserved for it.
        self->Send(
            net::Redirect{RoomOperation::JoinRandom, found->where.host, found->where.port, found->room.name});
    });
}

// Checks the session, the type's player limit and both room limits before a name is claimed, so
// that a refusal costs no trip to Redis. Without a directory the room is made at once, otherwise
// when the claim is answered.
void RoomServer::HandleCreate(Session& s, net::CreateRoom& m) {
    if (RefuseWhileDraining(s)) return;
    if (s.room || s.busy)
        return Fail(s, RoomOperation::CreateRoom, FailureCode::InvalidState, "already in a room");
    const RoomType* type = types_->Find(s.roomType);
    if (!type) {  // the type went away in a reload since this client's Hello
        return Fail(s, RoomOperation::CreateRoom, FailureCode::InvalidOptions, "unknown room type");
    }
    if (m.maxPlayers < 1 || m.maxPlayers > type->maxPlayers) {
        return Fail(s, RoomOperation::CreateRoom, FailureCode::InvalidOptions,
                    "a room holds 1 to " + std::to_string(type->maxPlayers) + " players");
    }
    if (static_cast<int>(rooms_.size()) >= options_.maxRooms) {
        metrics_->Refused(Refusal::RoomLimit);
        Log({.level = LogLevel::Warn,
             .event = "refusal",
             .connection = s.id(),
             .text = "conn " + std::to_string(s.id()) + " create refused: room limit reached"});
        return Fail(s, RoomOperation::CreateRoom, FailureCode::ServerBusy,
                    "server has no room for more rooms");
    }
    if (RoomsPerClientReached(s.client())) {
        metrics_->Refused(Refusal::RoomsPerClient);
        LogRefusal(s.id(), "conn " + std::to_string(s.id()) + " create refused: " +
                               std::to_string(options_.roomsPerClient) + " rooms from " + s.client());
        return Fail(s, RoomOperation::CreateRoom, FailureCode::ServerBusy,
                    "too many rooms from this address");
    }
    std::string name = m.name.empty() ? UniqueRoomName() : m.name;
    if (rooms_.count(name))
        return Fail(s, RoomOperation::CreateRoom, FailureCode::RoomExists, "room name taken");
    if (!directory_) return CreateLocal(s, std::move(name), m.maxPlayers, m.isOpen, m.isVisible);
    const auto ticket = AwaitDirectory(s, RoomOperation::CreateRoom, FailureCode::ServerBusy);
    std::weak_ptr<Session> weak = s.shared_from_this();
    // Claimed with 0 players, as nobody is in yet. The creator's join sends the real count through
    // RoomChanged.
    RoomRecord record{name, s.key, 0, m.maxPlayers, m.isOpen, m.isVisible};
    directory_->Claim(record, [this, weak, record, ticket](ClaimResult result) {
        const bool claimed = result == ClaimResult::Claimed;
        auto self = weak.lock();
        if (!self || !sessions_.count(self->id()) || !Settle(*self, ticket)) {
            // The client left or the deadline passed, but the name is now held for this node.
            // Without the removal it would stay taken with no room behind it.
            if (claimed) directory_->Remove(record.name);
            return;
        }
        if (result == ClaimResult::Unavailable) {
            return Fail(*self, RoomOperation::CreateRoom, FailureCode::ServerBusy,
                        "room directory unavailable");
        }
        if (!claimed || rooms_.count(record.name)) {
            return Fail(*self, RoomOperation::CreateRoom, FailureCode::RoomExists, "room name taken");
        }
        // Tested again because several sessions of one address can wait at the same time. With a
        // limit of 3 and 2 rooms open, two requests pass the first test; the first answer makes
        // the third room and the second is turned down here.
        if (RoomsPerClientReached(self->client())) {
            directory_->Remove(record.name);
            return Fail(*self, RoomOperation::CreateRoom, FailureCode::ServerBusy,
                        "too many rooms from this address");
        }
        CreateLocal(*self, record.name, static_cast<std::uint8_t>(record.maxPlayers), record.isOpen,
                    record.isVisible);
    });
}

// The node name keeps generated names of different nodes apart, and the loop passes over a number
// whose name a client has already chosen. The counter also numbers the rooms in CreateLocal, so
// the first two generated names on a node end in 1 and 3.
std::string RoomServer::UniqueRoomName() {
    for (;;) {
        std::string name = options_.nodeName + "-room-" + std::to_string(++roomSerial_);
        if (!rooms_.count(name)) return name;
    }
}

// Expects a name that is free here and, with a directory, claimed. The creator joins before this
// returns, so no room is left without a member.
void RoomServer::CreateLocal(Session& s, std::string name, std::uint8_t maxPlayers, bool open, bool visible) {
    auto room = std::make_unique<Room>();
    room->name = name;
    room->key = s.key;
    // The room holds on to the table that its type pointer points into. After a reload the old
    // table lives on until the last such room has closed.
    room->types = types_;
    room->type = types_->Find(s.roomType);
    if (!room->type) {  // the type went away in a reload while the name was being claimed
        if (directory_) directory_->Remove(name);
        return Fail(s, RoomOperation::CreateRoom, FailureCode::InvalidOptions, "unknown room type");
    }
    room->maxPlayers = maxPlayers;
    room->isOpen = open;
    room->isVisible = visible;
    room->serial = ++roomSerial_;
    // The room is charged to the creator's address until CloseRoom, even if the creator leaves
    // earlier and others play on.
    room->owner = s.client();
    ++clients_[room->owner].rooms;
    Room& ref = *room;
    rooms_.emplace(name, std::move(room));
    if (!options_.quiet)
        Log({.event = "room_created",
             .connection = s.id(),
             .room = name,
             .text = "room " + Quote(name) + " created by conn " + std::to_string(s.id())});
    JoinLocal(s, ref, true);
}

// Handles a rejoin token first, then a room here, then one elsewhere. Visibility is not asked, so
// an unlisted room can be joined by name.
void RoomServer::HandleJoin(Session& s, const std::string& name, RoomOperation op) {
    if (RefuseWhileDraining(s)) return;
    if (s.room || s.busy) return Fail(s, op, FailureCode::InvalidState, "already in a room");
    if (op == RoomOperation::JoinRoom && name.rfind(kRejoinPrefix, 0) == 0)
        return Rejoin(s, name.substr(std::string(kRejoinPrefix).size()));
    auto it = rooms_.find(name);
    if (it == rooms_.end() || it->second->key != s.key) {
        // A name is unique across nodes, so a room here with another key settles the matter
        // without asking the directory. The client hears the same answer as for a name that does
        // not exist.
        if (!directory_ || it != rooms_.end()) return Fail(s, op, FailureCode::RoomNotFound, "no such room");
        const auto ticket = AwaitDirectory(s, op, FailureCode::RoomNotFound);
        std::weak_ptr<Session> weak = s.shared_from_this();
        directory_->Lookup(name, [this, weak, op, ticket](std::optional<DirectoryRoom> found) {
            auto self = weak.lock();
            if (!self || !sessions_.count(self->id()) || !Settle(*self, ticket)) return;
            // A room of that name on this node would make the redirect lead back here, so it fails
            // instead.
            if (!found || found->room.key != self->key || rooms_.count(found->room.name)) {
                return Fail(*self, op, FailureCode::RoomNotFound, "no such room");
            }
            self->Send(net::Redirect{RoomOperation::JoinRoom, found->where.host, found->where.port,
                                     found->room.name});
        });
        return;
    }
    Room& room = *it->second;
    if (!room.isOpen) return Fail(s, op, FailureCode::RoomClosed, "room is closed");
    // Kept places count, so a room of two with one player away is full for anyone but the player
    // who left.
    if (room.members.size() >= room.maxPlayers) return Fail(s, op, FailureCode::RoomFull, "room is full");
    JoinLocal(s, room, false);
}

// The caller must have checked that the session is in no room and that there is a free place. It
// leaves the lobby first, so that no lists follow it into the room.
void RoomServer::JoinLocal(Session& s, Room& room, bool created) {
    if (s.inLobby) HandleLeaveLobby(s, true);
    // Numbers go up and are not used again within a room, so a late message about actor 2 cannot
    // be taken for a newer member.
    const std::int32_t actor = room.nextActor++;
    // The first member is the master client; the server alone decides, a client cannot claim it.
    if (room.members.empty()) room.masterActor = actor;
    // The others are told before the newcomer is added to the list, which keeps it from hearing of
    // its own arrival.
    for (const auto& m : room.members)
        if (m.session) m.session->Send(net::PlayerEntered{{actor, s.nickname}});
    // The member holds a bare pointer to the session. RemoveFromRoom or KeepPlace has to clear it
    // before the session ends, which OnSessionClosed sees to.
    room.members.push_back({actor, &s, s.nickname, NewRejoinToken(), nullptr});
    s.room = &room;
    s.actor = actor;
    s.Send(JoinedOf(room, actor, created));
    // A token is made for every member but told only where the room type keeps places, as it is of
    // no use elsewhere.
    if (room.type->keepPlaceSec > 0) {
        s.Send(net::RpcDelivery{0, 0, "RejoinToken", {room.members.back().rejoinToken}});
    }
    if (!options_.quiet) {
        Log({.event = "room_joined",
             .connection = s.id(),
             .room = room.name,
             .text = "conn " + std::to_string(s.id()) + " joined room " + Quote(room.name) + " as actor " +
                     std::to_string(actor) + " (" + std::to_string(room.members.size()) + "/" +
                     std::to_string(room.maxPlayers) + ")"});
    }
    RoomChanged(room);
}

void RoomServer::HandleLeave(Session& s) {
    if (!s.room) return;  // nothing to leave; the client's state is already right
    RemoveFromRoom(s, true);
}

// Takes the member out for good and picks a new master if needed. notifySelf is false when the
// connection is gone already.
void RoomServer::RemoveFromRoom(Session& s, bool notifySelf) {
    Room* room = s.room;
    if (!room) return;
    const std::int32_t actor = s.actor;
    std::erase_if(room->members, [&](const Room::Member& m) { return m.session == &s; });
    s.room = nullptr;
    s.actor = 0;
    if (notifySelf) s.Send(net::LeftRoom{});
    ScheduleDrainCheck();
    if (!options_.quiet)
        Log({.event = "room_left",
             .connection = s.id(),
             .room = room->name,
             .text = "conn " + std::to_string(s.id()) + " left room " + Quote(room->name)});
    // Kept places alone do not keep a room open: nobody is left to play with.
    if (room->PresentCount() == 0) return CloseRoom(*room);
    // The master's place goes to the longest-staying member.
    if (room->masterActor == actor) room->masterActor = room->members.front().actor;
    for (const auto& m : room->members)
        if (m.session) m.session->Send(net::PlayerLeft{actor, room->masterActor});
    RoomChanged(*room);
}

// Ends the room and everything that points to it: timers, tokens, the join-random index, the
// owner's count. The erase must stay last, because the steps before it read the room, and the
// caller's reference is dead afterwards.
void RoomServer::CloseRoom(Room& room) {
    if (!options_.quiet)
        Log({.event = "room_closed", .room = room.name, .text = "room " + Quote(room.name) + " closed"});
    for (auto& m : room.members) {
        if (m.awayTimer) m.awayTimer->cancel();
        rejoinTokens_.erase(m.rejoinToken);
    }
    Unjoinable(room);
    // Done with a directory too, so lobby members on this node hear of the closing without waiting
    // for the next poll. When nobody watches the key, nothing is gathered.
    if (lobby_.count(room.key)) {
        lobbyDeltas_[room.key][room.name] = EntryOf(room, true);
        ScheduleLobbyFlush();
    }
    if (directory_) directory_->Remove(room.name);
    ReleaseClient(room.owner, 0, 1);
    rooms_.erase(room.name);
}

void RoomServer::Unjoinable(Room& room) {
    // A key goes with its last joinable room: keys come from clients (every game version ever seen).
    auto j = joinable_.find(room.key);
    if (j == joinable_.end()) return;
    j->second.erase(&room);
    if (j->second.empty()) joinable_.erase(j);
}

// Has to follow any change of members or flags. With a directory the lobby learns of it from the
// polls; without one the change goes into lobbyDeltas_, where a later change of the same room
// replaces an earlier one.
void RoomServer::RoomChanged(Room& room) {
    if (room.Joinable()) {
        joinable_[room.key].insert(&room);
    } else {
        Unjoinable(room);
    }
    if (directory_) {
        directory_->Update(RecordOf(room));
    } else if (lobby_.count(room.key)) {
        // An unlisted room is sent as removed, so lobbies drop it just like one that has closed.
        lobbyDeltas_[room.key][room.name] = EntryOf(room, !room.isVisible);
        ScheduleLobbyFlush();
    }
}

// Setting the flags to what they are already is ignored and sends nothing. Otherwise every
// connected member hears the new state, the sender too.
void RoomServer::HandleFlags(Session& s, const net::SetRoomFlags& m) {
    if (!s.room) return s.Violation(Violation::OutOfPlace, "room flags outside a room");
    Room& room = *s.room;
    if (room.isOpen == m.isOpen && room.isVisible == m.isVisible) return;
    room.isOpen = m.isOpen;
    room.isVisible = m.isVisible;
    if (!options_.quiet) {
        Log({.event = "room_flags",
             .connection = s.id(),
             .room = room.name,
             .text = "room " + Quote(room.name) + (room.isOpen ? " open" : " closed to joining") +
                     (room.isVisible ? ", listed" : ", unlisted")});
    }
    for (const auto& member : room.members)
        if (member.session)
            member.session->Send(net::RoomUpdate{room.isOpen, room.isVisible, room.masterActor});
    RoomChanged(room);
}

// Checks the call against the room type, then its turn, and relays it to the target. A call out of
// turn is dropped quietly, while one that the type does not allow is a violation.
void RoomServer::HandleRpc(Session& s, net::RpcCall& m) {
    // A client speaks only in its own room, and only the calls this room type allows.
    if (!s.room) return s.Violation(Violation::OutOfPlace, "remote call outside a room");
    Room& room = *s.room;
    if (auto why = CheckCall(*room.type, m.method, m.args); !why.empty())
        return s.Violation(Violation::CallRefused, why);
    if (room.type->IsTurnCall(m.method) && !TakeTurnCall(room, s, m.method)) return;
    // The sender's number comes from the session and not from the message, so a client cannot
    // speak as another member.
    net::RpcDelivery delivery{s.actor, m.viewId, std::move(m.method), std::move(m.args)};
    // Encoded once and shared, so more receivers do not mean more encoding.
    auto frame = net::Encode(delivery);
    if (!frame) return s.Violation(Violation::CallRefused, "call too large to relay");
    metrics_->callsRelayed.Add();
    auto shared = std::make_shared<const std::string>(std::move(*frame));
    switch (m.target) {
        case net::RpcTarget::All:
            for (const auto& member : room.members)
                if (member.session) member.session->SendEncoded(shared);
            break;
        case net::RpcTarget::Others:
            for (const auto& member : room.members) {
                if (member.session && member.session != &s) member.session->SendEncoded(shared);
            }
            break;
        case net::RpcTarget::MasterClient:
            // While the master is away Find gives nullptr and the call goes to nobody.
            if (Session* master = room.Find(room.masterActor)) master->SendEncoded(shared);
            break;
    }
    // Measures from the arrival of the message in OnMessage until it has been handed to all
    // receivers' sessions.
    metrics_->relayLatency.Observe(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - s.lastHeard).count());
}

// Sends a call of the server's own, marked by actor 0 and view 0, to everyone connected but one
// actor.
void RoomServer::SendServerCall(Room& room, std::int32_t except, const std::string& method,
                                std::vector<net::RpcArg> args) {
    const net::RpcDelivery delivery{0, 0, method, std::move(args)};
    for (const auto& m : room.members)
        if (m.session && m.actor != except) m.session->Send(delivery);
}

// Turns a lost member into a kept place: the entry stays in the room without a session, a timer
// runs and the token becomes valid. The number of members does not change, so RoomChanged is not
// needed. False means that the caller has to remove the member.
bool RoomServer::KeepPlace(Session& s) {
    Room* room = s.room;
    // A draining node takes nobody back: the place would only keep the match waiting.
    if (!room || room->type->keepPlaceSec <= 0 || stopping_ || draining_) return false;
    // The lost member still counts as present at this point, so less than 2 means that it was the
    // last one.
    if (room->PresentCount() < 2) return false;  // nobody to come back to
    auto it = std::find_if(room->members.begin(), room->members.end(),
                           [&](const Room::Member& m) { return m.session == &s; });
    if (it == room->members.end()) return false;
    const std::int32_t actor = it->actor;
    it->session = nullptr;
    rejoinTokens_[it->rejoinToken] = {room->name, actor};
    it->awayTimer = std::make_shared<boost::asio::steady_timer>(io_);
    it->awayTimer->expires_after(std::chrono::seconds(room->type->keepPlaceSec));
    const std::string roomName = room->name;
    // Captures the name and actor and no pointers, because the room may close before the timer
    // fires; DropAway looks both up again.
    it->awayTimer->async_wait([this, roomName, actor](boost::system::error_code ec) {
        if (!ec) DropAway(roomName, actor);
    });
    s.room = nullptr;
    s.actor = 0;
    if (!options_.quiet) {
        Log({.event = "place_kept",
             .connection = s.id(),
             .room = roomName,
             .text = "conn " + std::to_string(s.id()) + " lost; its place in room " + Quote(roomName) +
                     " is kept " + std::to_string(room->type->keepPlaceSec) + " s"});
    }
    SendServerCall(*room, actor, "PlayerAway", {actor, std::int32_t{room->type->keepPlaceSec}});
    return true;
}

// Ends a place whose time is up. The member must still be away: a timer that had already fired
// when Rejoin cancelled it would otherwise throw out a player who has just come back.
void RoomServer::DropAway(const std::string& roomName, std::int32_t actor) {
    auto r = rooms_.find(roomName);
    if (r == rooms_.end()) return;
    Room& room = *r->second;
    auto it = std::find_if(room.members.begin(), room.members.end(),
                           [&](const Room::Member& m) { return m.actor == actor && !m.session; });
    if (it == room.members.end()) return;
    rejoinTokens_.erase(it->rejoinToken);
    room.members.erase(it);
    if (!options_.quiet)
        Log({.event = "place_dropped",
             .room = roomName,
             .text = "room " + Quote(roomName) + ": actor " + std::to_string(actor) + " did not come back"});
    if (room.PresentCount() == 0) return CloseRoom(room);
    if (room.masterActor == actor) room.masterActor = room.members.front().actor;
    for (const auto& m : room.members)
        if (m.session) m.session->Send(net::PlayerLeft{actor, room.masterActor});
    RoomChanged(room);
}

// Gives a kept place back under the same actor number. Neither the open flag nor a free place is
// checked, as the place was counted all along. A wrong token, a closed room and another key all
// get the same answer.
void RoomServer::Rejoin(Session& s, const std::string& token) {
    auto t = rejoinTokens_.find(token);
    auto r = t == rejoinTokens_.end() ? rooms_.end() : rooms_.find(t->second.first);
    if (r == rooms_.end() || r->second->key != s.key)
        return Fail(s, RoomOperation::JoinRoom, FailureCode::RoomNotFound, "no place kept");
    Room& room = *r->second;
    const std::int32_t actor = t->second.second;
    auto it = std::find_if(room.members.begin(), room.members.end(),
                           [&](const Room::Member& m) { return m.actor == actor && !m.session; });
    if (it == room.members.end())
        return Fail(s, RoomOperation::JoinRoom, FailureCode::RoomNotFound, "no place kept");
    // The token works only while its owner is away. KeepPlace enters the same one again if the
    // connection is lost once more.
    rejoinTokens_.erase(t);
    if (it->awayTimer) it->awayTimer->cancel();
    it->awayTimer.reset();
    it->session = &s;
    it->nickname = s.nickname;
    if (s.inLobby) HandleLeaveLobby(s, true);
    s.room = &room;
    s.actor = actor;
    s.Send(JoinedOf(room, actor, false));
    s.Send(net::RpcDelivery{0, 0, "RejoinToken", {it->rejoinToken}});
    if (!options_.quiet) {
        Log({.event = "rejoined",
             .connection = s.id(),
             .room = room.name,
             .text = "conn " + std::to_string(s.id()) + " came back to room " + Quote(room.name) +
                     " as actor " + std::to_string(actor)});
    }
    SendServerCall(room, actor, "PlayerBack", {actor});
}

// Decides whether a turn call may pass. The turn starts with the master and falls back to the
// master when its holder has left or is away.
bool RoomServer::TakeTurnCall(Room& room, Session& s, const std::string& method) {
    if (room.turnActor == 0 || !room.Find(room.turnActor)) room.turnActor = room.masterActor;
    if (s.actor != room.turnActor) {
        // A late or forged move: dropped, not relayed; the connection itself did nothing malformed.
        if (!options_.quiet) {
            Log({.event = "out_of_turn",
                 .connection = s.id(),
                 .room = room.name,
                 .text = "conn " + std::to_string(s.id()) + " " + method + " out of turn in room " +
                         Quote(room.name) + ", dropped"});
        }
        ++droppedTurnCalls_;
        return false;
    }
    if (method == room.type->turnFlip) {
        // Passes the turn to the first member in the list who is not the sender: between actors 1
        // and 2, a flip by 1 gives it to 2 and the next one gives it back.
        for (const auto& m : room.members) {
            if (m.actor != s.actor) {
                room.turnActor = m.actor;
                break;
            }
        }
    }
    return true;
}

// A request from a session that is in a lobby or a room, or waits for the directory, is ignored
// without an error.
void RoomServer::HandleJoinLobby(Session& s) {
    if (s.inLobby || s.room || s.busy) return;
    s.inLobby = true;
    lobby_[s.key].insert(&s);
    s.Send(net::JoinedLobby{});
    SendFullList(s);
}

// When the last member of a key leaves, its pending changes and the remembered directory list go
// too. The next one to enter then gets a whole list from the poll, not changes to a list it never
// had.
void RoomServer::HandleLeaveLobby(Session& s, bool notify) {
    if (!s.inLobby) return;
    s.inLobby = false;
    if (auto it = lobby_.find(s.key); it != lobby_.end()) {
        it->second.erase(&s);
        if (it->second.empty()) {
            lobby_.erase(it);
            lobbyDeltas_.erase(s.key);
            directoryLists_.erase(s.key);
        }
    }
    if (notify) s.Send(net::LeftLobby{});
}

void RoomServer::SendFullList(Session& s) {
    std::vector<net::RoomListEntry> entries;
    if (directory_) {
        if (auto it = directoryLists_.find(s.key); it != directoryLists_.end()) {
            for (const auto& [name, e] : it->second) entries.push_back(e);
        }
        // A first lobby member of a key waits for the next poll, which sends it the whole list.
    } else {
        for (const auto& [name, room] : rooms_) {
            if (room->key == s.key && room->isVisible) entries.push_back(EntryOf(*room, false));
        }
    }
    // One page: a request of a few bytes must not bring the whole directory. Rooms with a free place
    // come first; the changes that follow name the others as they move.
    const auto joinable = [](const net::RoomListEntry& e) {
        return e.isOpen && e.playerCount < e.maxPlayers;
    };
    // Rooms with a free place move to the front and otherwise keep their order, so when the list
    // is cut it is full and closed rooms that go first. A room with 1 of 2 players comes before
    // one with 2 of 2.
    std::stable_partition(entries.begin(), entries.end(), joinable);
    if (entries.size() > net::kMaxRoomListEntries) entries.resize(net::kMaxRoomListEntries);
    net::RoomList list;
    list.full = true;
    list.entries = std::move(entries);
    s.Send(list);
}

// The first change starts the timer and later ones do not push it back, so no change waits much
// longer than 100 ms even when the lobby is busy.
void RoomServer::ScheduleLobbyFlush() {
    if (lobbyFlushScheduled_ || stopping_) return;
    lobbyFlushScheduled_ = true;
    lobbyTimer_.expires_after(kLobbyFlushDelay);
    lobbyTimer_.async_wait([this](boost::system::error_code ec) {
        lobbyFlushScheduled_ = false;
        if (!ec) FlushLobby();
    });
}

void RoomServer::FlushLobby() {
    // Changes are gathered for a moment so that a busy server sends one list update, not one per join.
    for (auto& [key, changes] : lobbyDeltas_) {
        auto members = lobby_.find(key);
        if (members == lobby_.end() || changes.empty()) continue;
        std::vector<net::RoomListEntry> all;
        for (auto& [name, e] : changes) all.push_back(e);
        // Splits the changes into pages: if a page held 100 entries, 250 changes would go out as
        // 100, 100 and 50. Each page is encoded once for all members of the lobby.
        for (std::size_t i = 0; i < all.size(); i += net::kMaxRoomListEntries) {
            net::RoomList list;
            list.entries.assign(all.begin() + static_cast<std::ptrdiff_t>(i),
                                all.begin() + static_cast<std::ptrdiff_t>(
                                                  std::min(all.size(), i + net::kMaxRoomListEntries)));
            auto frame = net::Encode(list);
            if (!frame) continue;
            auto shared = std::make_shared<const std::string>(std::move(*frame));
            for (Session* s : members->second) s->SendEncoded(shared);
        }
    }
    lobbyDeltas_.clear();
}

// Asks the directory for each key that has lobby members here and sends them what has changed
// since the last answer. The timer is set again without waiting for the answers.
void RoomServer::PollDirectoryList() {
    if (stopping_ || !directory_) return;
    for (auto& [key, members] : lobby_) {
        if (members.empty()) continue;
        // Copied for the callback, because the entry in lobby_ may be gone by the time the answer
        // comes.
        const std::string k = key;
        directory_->List(k, [this, k](std::optional<std::vector<RoomRecord>> records) {
            auto members = lobby_.find(k);
            // Unreachable: the lists stay as they are until the directory answers again.
            if (members == lobby_.end() || !records) return;
            // Must be read before the next line, which creates the entry. On the first answer for
            // a key there is nothing to compare with, so members get a full list.
            const bool known = directoryLists_.count(k) > 0;
            auto& last = directoryLists_[k];
            std::map<std::string, net::RoomListEntry> now;
            for (const auto& r : *records) {
                if (r.isVisible) now.emplace(r.name, EntryOf(r));
            }
            std::vector<net::RoomListEntry> changes;
            // If the last list had a and b with 1 of 2 players, and the new one has a with 2 of 2
            // and c, then a and c are sent as they are now and b as removed. A room that became
            // unlisted counts as gone.
            for (const auto& [name, e] : now) {
                auto old = last.find(name);
                if (old == last.end() || !SameEntry(old->second, e)) changes.push_back(e);
            }
            for (const auto& [name, e] : last) {
                if (!now.count(name)) {
                    auto gone = e;
                    gone.removed = true;
                    changes.push_back(gone);
                }
            }
            last = std::move(now);
            if (!known) {
                for (Session* s : members->second) SendFullList(*s);
                return;
            }
            if (changes.empty()) return;
            for (std::size_t i = 0; i < changes.size(); i += net::kMaxRoomListEntries) {
                net::RoomList list;
                list.entries.assign(changes.begin() + static_cast<std::ptrdiff_t>(i),
                                    changes.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                          changes.size(), i + net::kMaxRoomListEntries)));
                for (Session* s : members->second) s->Send(list);
            }
        });
    }
    directoryTimer_.expires_after(kDirectoryPollPeriod);
    directoryTimer_.async_wait([this](boost::system::error_code ec) {
        if (!ec) PollDirectoryList();
    });
}

// Looks once a second whether the node has been empty long enough. With 30 s set, it stops at the
// first check at least 30 s after the last session closed. A setting of 0 or less turns this off.
void RoomServer::ScheduleIdleCheck() {
    if (options_.exitWhenIdleSec <= 0 || stopping_) return;
    idleTimer_.expires_after(std::chrono::seconds(1));
    idleTimer_.async_wait([this](boost::system::error_code ec) {
        if (ec) return;
        const auto idle = std::chrono::steady_clock::now() - lastBusy_;
        if (sessions_.empty() && idle >= std::chrono::seconds(options_.exitWhenIdleSec)) {
            Log({.event = "stop",
                 .text = "no connections for " + std::to_string(options_.exitWhenIdleSec) + " s, exiting"});
            Shutdown();
            return;
        }
        ScheduleIdleCheck();
    });
}

}  // namespace server
