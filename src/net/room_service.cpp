/*
 * Runs the client's side of a room server session as a state machine: requests check the current
 * state, encode a message and pass it to the link, and the answers move the state on. Answers wait
 * in the link until Dispatch takes them, drops those of earlier connections and hands the rest to
 * Handle, which updates the room, lobby and player data before it raises callbacks. A source can
 * stand in for the link to replay recorded traffic, while a tap sees what is sent and received.
 * Connect comes first; the lobby and room requests need the server's Welcome.
 */
#include "net/room_service.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "platform/log.h"
#include "platform/scene_manager.h"

namespace platform {

RoomServiceSettings RoomServiceSettings::FromPrefs() {
    RoomServiceSettings s;
    s.ReadPrefs();
    return s;
}

// The switch has no default, so a compiler that checks enum switches can point out a state added
// without a name. A value outside the enum falls through to "?".
const char* ClientStateName(ClientState state) {
    switch (state) {
        case ClientState::Disconnected:
            return "Disconnected";
        case ClientState::Connecting:
            return "Connecting";
        case ClientState::Authenticating:
            return "Authenticating";
        case ClientState::ConnectedToMaster:
            return "ConnectedToMaster";
        case ClientState::JoiningLobby:
            return "JoiningLobby";
        case ClientState::JoinedLobby:
            return "JoinedLobby";
        case ClientState::Joining:
            return "Joining";
        case ClientState::Joined:
            return "Joined";
        case ClientState::Leaving:
            return "Leaving";
        case ClientState::Disconnecting:
            return "Disconnecting";
    }
    return "?";
}

// The result points into Players, so it holds only until that list changes; copy the player to
// keep it longer. Null means that no player has this actor number.
const NetPlayer* NetRoom::Find(int actor) const {
    for (const auto& p : Players) {
        if (p.ActorNumber == actor) return &p;
    }
    return nullptr;
}

RoomService::RoomService() : link_(std::make_unique<RoomLink>()) {}

RoomService::~RoomService() = default;

RoomService& RoomService::Shared() {
    // A function's static is initialised once, so the service is added to the World a single time,
    // on the first call.
    static RoomService* shared = [] {
        auto* s = new RoomService();  // never freed: callbacks may run until the very end of the process
        World::Get().AddSystem(s);
        return s;
    }();
    return *shared;
}

// Changes the local name only. The server learns it from the hello of the next Connect, and the
// Welcome that follows replaces it with the name the server settled on.
void RoomService::SetNickName(std::string nickname) {
    // The server takes names of printable UTF-8 up to its limit; cut at a character boundary.
    std::string clean;
    // Control characters are dropped. The cast matters where char is signed: a byte such as 0xC3,
    // the start of a two-byte character, would compare as negative and be lost. The loop after
    // this one then takes bytes off the end until the rest fits and is valid, so a malformed
    // sequence costs everything behind it too. An empty name ends it at the latest.
    for (char c : nickname) {
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean.push_back(c);
    }
    while (clean.size() > net::kMaxNicknameBytes || !net::IsValidUtf8(clean)) clean.pop_back();
    nickName_ = std::move(clean);
}

bool RoomService::ConnectUsingSettings() { return Connect(RoomServiceSettings::FromPrefs()); }

// Starts a connection and returns at once; true means only that the attempt began. Success arrives
// later as OnConnected and OnConnectedToMaster, failure as OnDisconnected, each from Dispatch.
bool RoomService::Connect(const RoomServiceSettings& settings) {
    if (state_ != ClientState::Disconnected) return false;
    // Encoded before anything is changed, so a name the protocol rejects leaves the service
    // Disconnected and a stored move target in place.
    auto hello = net::Encode(net::Hello{settings.roomType, gameVersion_, nickName_});
    if (!hello) {
        LogError("Room service: game version or room type is not a valid name");
        return false;
    }
    // The new number marks this connection's events. Whatever the previous one still has queued
    // carries the old number and is skipped in Dispatch.
    ++connection_;
    state_ = ClientState::Connecting;
    refusal_.clear();
    RoomServiceSettings target = settings;
    // The address from a MoveToNode call counts only if the last connection ended in a server
    // restart. Room type, TLS and the other settings stay the caller's.
    if (serverRestarted_ && moveTo_) {
        // Spoken to as securely as the node that named it, and never an embedded server instead.
        target.host = moveTo_->first;
        target.port = moveTo_->second;
        target.startEmbedded = false;
        Log("Room service: the last server named another node, connecting to " + target.host + ":" +
            std::to_string(target.port));
    }
    // The named node is good for one attempt. If that fails, the next Connect goes to the host in
    // the settings again.
    moveTo_.reset();
    // The tap and the source get the hello as a message, while the link gets it encoded. With a
    // source set, the link is not touched and no socket is opened.
    const RoomSend open{RoomSend::Kind::Connect, net::Hello{settings.roomType, gameVersion_, nickName_}, {}};
    if (tap_) tap_->Sent(open);
    if (source_)
        source_->Sent(open);
    else
        link_->Connect(connection_, target, std::move(*hello));
    return true;
}

// Only asks for the close. The state stays Disconnecting, and room data stays readable, until the
// Closed event reaches HandleDisconnected; messages that arrive in between are ignored.
bool RoomService::Disconnect() {
    if (state_ == ClientState::Disconnected || state_ == ClientState::Disconnecting) return false;
    state_ = ClientState::Disconnecting;
    const RoomSend close{RoomSend::Kind::Close, std::nullopt, "disconnected by client"};
    if (tap_) tap_->Sent(close);
    if (source_)
        source_->Sent(close);
    else
        link_->Close(connection_, close.reason);
    return true;
}

// Also true while Authenticating and Disconnecting, so it does not mean that requests are
// accepted; IsConnectedAndReady leaves out those states and the ones waiting for an answer.
bool RoomService::IsConnected() const {
    return state_ != ClientState::Disconnected && state_ != ClientState::Connecting;
}

bool RoomService::IsConnectedAndReady() const {
    switch (state_) {
        case ClientState::ConnectedToMaster:
        case ClientState::JoinedLobby:
        case ClientState::Joined:
            return true;
        default:
            return false;
    }
}

// True means the message was handed on, not that the server took it. Encoding comes first even
// when a source replaces the link, so a malformed message fails in a replay just as it does live,
// and the tap sees only messages that could be encoded.
bool RoomService::Send(const net::Message& message) {
    auto frame = net::Encode(message);
    if (!frame) {
        LogWarning(std::string("Room service: message too large or malformed, not sent: ") +
                   net::KindName(net::KindOf(message)));
        return false;
    }
    if (tap_ || source_) {
        const RoomSend sent{RoomSend::Kind::Message, message, {}};
        if (tap_) tap_->Sent(sent);
        if (source_) {
            source_->Sent(sent);
            return true;
        }
    }
    link_->Send(connection_, std::move(*frame));
    return true;
}

// Skips the encoder, the state checks, the tap and the source, so a frame sent this way does not
// show in a recording.
void RoomService::SendRawFrameForTesting(std::string frame) { link_->Send(connection_, std::move(frame)); }

// Like the other room requests, this sets Joining only after the send succeeded, so a failed send
// leaves the client where it was. JoinedRoom or OperationFailed ends the wait.
bool RoomService::JoinRandomRoom() {
    if (state_ != ClientState::ConnectedToMaster && state_ != ClientState::JoinedLobby) return false;
    if (!Send(net::JoinRandom{})) return false;
    state_ = ClientState::Joining;
    return true;
}

bool RoomService::CreateRoom(const std::string& name, const RoomOptions& options) {
    if (state_ != ClientState::ConnectedToMaster && state_ != ClientState::JoinedLobby) return false;
    // The count travels in one byte: without this check 256 would be sent as 0 and 257 as 1.
    if (options.MaxPlayers < 1 || options.MaxPlayers > 255) return false;
    if (!Send(net::CreateRoom{name, static_cast<std::uint8_t>(options.MaxPlayers), options.IsOpen,
                              options.IsVisible})) {
        return false;
    }
    state_ = ClientState::Joining;
    return true;
}

bool RoomService::JoinRoom(const std::string& name) {
    if (state_ != ClientState::ConnectedToMaster && state_ != ClientState::JoinedLobby) return false;
    if (name.empty() || !Send(net::JoinRoom{name})) return false;
    state_ = ClientState::Joining;
    return true;
}

// The room and the local actor are kept until the server's LeftRoom arrives and clears them.
bool RoomService::LeaveRoom() {
    if (state_ != ClientState::Joined) return false;
    if (!Send(net::LeaveRoom{})) return false;
    state_ = ClientState::Leaving;
    return true;
}

bool RoomService::JoinLobby() {
    if (state_ != ClientState::ConnectedToMaster || inLobby_) return false;
    if (!Send(net::JoinLobby{})) return false;
    state_ = ClientState::JoiningLobby;
    return true;
}

// Leaves the state and the room list alone; both change when LeftLobby comes back.
bool RoomService::LeaveLobby() {
    if (!inLobby_ || state_ != ClientState::JoinedLobby) return false;
    return Send(net::LeaveLobby{});
}

bool RoomService::SetCurrentRoomOpen(bool open) {
    if (state_ != ClientState::Joined) return false;
    // Set locally before the server answers, so readers see it at once; a later RoomUpdate
    // overwrites it. The message carries both flags, so closing a visible room sends false for
    // open and true for visible.
    room_.IsOpen = open;
    return Send(net::SetRoomFlags{room_.IsOpen, room_.IsVisible});
}

bool RoomService::SetCurrentRoomVisible(bool visible) {
    if (state_ != ClientState::Joined) return false;
    room_.IsVisible = visible;
    return Send(net::SetRoomFlags{room_.IsOpen, room_.IsVisible});
}

// Actor number 0 stands for no local player, as set on leaving a room or losing the connection,
// and must not match a room's master.
bool RoomService::IsMasterClient() const {
    return InRoom() && localActor_ != 0 && room_.MasterClientId == localActor_;
}

// Points into the room's player list, so don't hold it across a Dispatch, which may change that
// list.
const NetPlayer* RoomService::LocalPlayer() const { return InRoom() ? room_.Find(localActor_) : nullptr; }

std::vector<RoomInfo> RoomService::RoomList() const {
    std::vector<RoomInfo> out;
    for (const auto& [name, info] : roomList_) out.push_back(info);
    return out;
}

void RoomService::SetAutomaticallySyncScene(bool on) {
    if (on) LogWarning("Room service: scene synchronisation is not offered; scenes load on this device only");
}

bool RoomService::LoadLevel(const std::string& sceneName) { return SceneManager::LoadScene(sceneName); }

// Several handlers may share a view and method; each has its own token, and a matching call
// reaches them all. The signature is compared with the arguments of each incoming call in
// HandleRpc.
int RoomService::RegisterRpc(int viewId, const std::string& method, std::vector<net::ArgType> signature,
                             RpcHandler handler) {
    const int token = nextRpcToken_++;
    rpcs_.emplace(token, RpcEntry{viewId, method, std::move(signature), std::move(handler)});
    return token;
}

void RoomService::UnregisterRpc(int token) { rpcs_.erase(token); }

bool RoomService::Rpc(int viewId, const std::string& method, RpcTarget target, std::vector<RpcArg> args) {
    if (state_ != ClientState::Joined) return false;
    return Send(net::RpcCall{target, viewId, method, std::move(args)});
}

// The target is not owned: it must be removed before it is destroyed, or the next Raise calls
// through a dangling pointer. Adding it twice has no effect, so each event reaches it once.
void RoomService::AddCallbackTarget(IRoomServiceCallbacks* target) {
    if (std::find(callbacks_.begin(), callbacks_.end(), target) == callbacks_.end())
        callbacks_.push_back(target);
}

void RoomService::RemoveCallbackTarget(IRoomServiceCallbacks* target) { std::erase(callbacks_, target); }

template <class F>
void RoomService::Raise(F&& call) {
    // A callback may add or remove targets (a scene change); those removed meanwhile are skipped.
    const auto targets = callbacks_;
    // Walks the copy but asks the live list before each call. If A's callback removes B, B is not
    // called; a target added meanwhile first hears the next event.
    for (auto* t : targets) {
        if (std::find(callbacks_.begin(), callbacks_.end(), t) != callbacks_.end()) call(*t);
    }
}

void RoomService::Dispatch() {
    // The queue is taken whole before any handling, so events that callbacks cause wait for the
    // next Dispatch.
    auto inbox = source_ ? source_->Take() : link_->Take();
    for (auto& in : inbox) {
        // A replay's traffic is the current connection's by its recording.
        if (source_) in.connection = connection_;
        // Checked for each event, since a callback may change the connection midway. If connection
        // 1 closes and OnDisconnected calls Connect, the number becomes 2 and whatever is left of
        // 1 in this batch is skipped. The tap comes after the check and records only what is
        // handled.
        if (in.connection != connection_ || state_ == ClientState::Disconnected) continue;
        if (tap_) tap_->Received(in);
        Handle(in);
    }
}

RoomServiceState RoomService::State() const {
    return {state_, nickName_, inLobby_, serverRestarted_, room_, localActor_};
}

// Puts back a snapshot taken by State without raising callbacks. The refusal and the move target
// are not part of it, so they are cleared rather than carried over from the state being replaced.
// Callback targets and remote call handlers stay registered.
void RoomService::Restore(const RoomServiceState& s) {
    state_ = s.state;
    nickName_ = s.nickName;
    inLobby_ = s.inLobby;
    serverRestarted_ = s.serverRestarted;
    room_ = s.room;
    localActor_ = s.localActor;
    refusal_.clear();
    moveTo_.reset();
}

void RoomService::Handle(RoomLinkEvent& in) {
    switch (in.kind) {
        case RoomLinkEvent::Kind::Opened:
            if (state_ == ClientState::Connecting) {
                state_ = ClientState::Authenticating;
                Raise([](IRoomServiceCallbacks& c) { c.OnConnected(); });
            }
            return;
        case RoomLinkEvent::Kind::Closed:
            return HandleDisconnected(in.reason);
        case RoomLinkEvent::Kind::Message:
            if (state_ == ClientState::Disconnecting) return;  // the game has said goodbye
            return HandleMessage(*in.message);
    }
}

// Compares the whole text, so these strings must match the server's close reasons exactly.
bool IsServerRestart(const std::string& reason) {
    return reason == "server restarting" || reason == "server shutting down";
}

void RoomService::HandleDisconnected(const std::string& reason) {
    // A refusal comes as a message of its own ahead of the close and says more than the close
    // reason, so it wins. Its "refused: " prefix also keeps it from counting as a restart.
    const std::string why = refusal_.empty() ? reason : "refused: " + refusal_;
    serverRestarted_ = IsServerRestart(why);
    if (!serverRestarted_) moveTo_.reset();
    // Everything is reset before the callbacks run, so OnDisconnected may call Connect straight
    // away; that call needs the Disconnected state.
    state_ = ClientState::Disconnected;
    inLobby_ = false;
    room_ = NetRoom{};
    localActor_ = 0;
    roomList_.clear();
    Raise([&](IRoomServiceCallbacks& c) { c.OnDisconnected(why); });
}

void RoomService::HandleMessage(net::Message& message) {
    std::visit(
        [&](auto& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, net::Welcome>) {
                // Answers are taken only in the state that waits for them; a late or repeated one
                // is dropped here and in the branches below.
                if (state_ != ClientState::Authenticating) return;
                nickName_ = m.nickname;
                serverRestarted_ = false;
                state_ = ClientState::ConnectedToMaster;
                Raise([](IRoomServiceCallbacks& c) { c.OnConnectedToMaster(); });
            } else if constexpr (std::is_same_v<T, net::Refused>) {
                // Only remembered: the Closed event that follows passes it on in
                // HandleDisconnected.
                refusal_ = m.reason;
            } else if constexpr (std::is_same_v<T, net::JoinedRoom>) {
                if (state_ != ClientState::Joining) return;  // nobody asked
                inLobby_ = false;
                state_ = ClientState::Joined;
                room_ = NetRoom{};
                room_.Name = m.name;
                room_.MaxPlayers = m.maxPlayers;
                room_.IsOpen = m.isOpen;
                room_.IsVisible = m.isVisible;
                room_.MasterClientId = m.masterActor;
                localActor_ = m.localActor;
                for (const auto& p : m.players) {
                    room_.Players.push_back(NetPlayer{p.actor, p.nickname, p.actor == m.localActor});
                }
                // The room is complete by now, so both callbacks can read it. Whoever created the
                // room hears OnCreatedRoom first, then OnJoinedRoom.
                if (m.created) Raise([](IRoomServiceCallbacks& c) { c.OnCreatedRoom(); });
                Raise([](IRoomServiceCallbacks& c) { c.OnJoinedRoom(); });
            } else if constexpr (std::is_same_v<T, net::OperationFailed>) {
                if (state_ != ClientState::Joining) return;
                // Leaves Joining before the callbacks, because JoinRandomRoom, CreateRoom and
                // JoinRoom refuse to start in that state; OnJoinRandomFailed can then go on to
                // create a room.
                state_ = IdleState();
                const auto code = m.code;
                const auto& text = m.message;
                switch (m.operation) {
                    case net::RoomOperation::JoinRandom:
                        Raise([&](IRoomServiceCallbacks& c) { c.OnJoinRandomFailed(code, text); });
                        break;
                    case net::RoomOperation::CreateRoom:
                        Raise([&](IRoomServiceCallbacks& c) { c.OnCreateRoomFailed(code, text); });
                        break;
                    case net::RoomOperation::JoinRoom:
                        Raise([&](IRoomServiceCallbacks& c) { c.OnJoinRoomFailed(code, text); });
                        break;
                }
            } else if constexpr (std::is_same_v<T, net::LeftRoom>) {
                if (!InRoom()) return;
                room_ = NetRoom{};
                localActor_ = 0;
                state_ = ClientState::ConnectedToMaster;
                Raise([](IRoomServiceCallbacks& c) { c.OnLeftRoom(); });
                // Back on the master server, as after connecting (unless a callback disconnected).
                if (state_ == ClientState::ConnectedToMaster) {
                    Raise([](IRoomServiceCallbacks& c) { c.OnConnectedToMaster(); });
                }
            } else if constexpr (std::is_same_v<T, net::JoinedLobby>) {
                if (state_ != ClientState::JoiningLobby) return;
                inLobby_ = true;
                roomList_.clear();
                if (state_ == ClientState::JoiningLobby) state_ = ClientState::JoinedLobby;
                Raise([](IRoomServiceCallbacks& c) { c.OnJoinedLobby(); });
            } else if constexpr (std::is_same_v<T, net::LeftLobby>) {
                if (!inLobby_) return;
                inLobby_ = false;
                roomList_.clear();
                if (state_ == ClientState::JoinedLobby) state_ = ClientState::ConnectedToMaster;
                Raise([](IRoomServiceCallbacks& c) { c.OnLeftLobby(); });
            } else if constexpr (std::is_same_v<T, net::PlayerEntered>) {
                if (!InRoom()) return;
                NetPlayer p{m.player.actor, m.player.nickname, false};
                room_.Players.push_back(p);
                Raise([&](IRoomServiceCallbacks& c) { c.OnPlayerEnteredRoom(p); });
            } else if constexpr (std::is_same_v<T, net::PlayerLeft>) {
                if (!InRoom()) return;
                const NetPlayer* found = room_.Find(m.actor);
                if (!found) return;
                // Copied because the erase below invalidates the pointer, and the callback still
                // needs the player who left.
                const NetPlayer p = *found;
                std::erase_if(room_.Players, [&](const NetPlayer& q) { return q.ActorNumber == m.actor; });
                // Compared before the new master is stored. If master 1 leaves and the server
                // names 2, OnPlayerLeftRoom(1) already sees 2 as master, and
                // OnMasterClientSwitched(2) follows, provided the first callback did not end the
                // stay in the room.
                const bool switched = room_.MasterClientId != m.masterActor;
                room_.MasterClientId = m.masterActor;
                Raise([&](IRoomServiceCallbacks& c) { c.OnPlayerLeftRoom(p); });
                if (switched && InRoom()) {
                    if (const NetPlayer* master = room_.Find(m.masterActor)) {
                        const NetPlayer copy = *master;
                        Raise([&](IRoomServiceCallbacks& c) { c.OnMasterClientSwitched(copy); });
                    }
                }
            } else if constexpr (std::is_same_v<T, net::RoomUpdate>) {
                if (!InRoom()) return;
                // Raises no callback; the new values are simply there for the next reader.
                room_.IsOpen = m.isOpen;
                room_.IsVisible = m.isVisible;
                room_.MasterClientId = m.masterActor;
            } else if constexpr (std::is_same_v<T, net::RoomList>) {
                if (!inLobby_) return;
                // A full list replaces the stored one, otherwise the entries are changes to it.
                // With "a" removed and "b" updated, the stored list loses "a" and keeps its other
                // rooms, while the callback gets both entries, "a" marked as removed.
                if (m.full) roomList_.clear();
                std::vector<RoomInfo> changed;
                for (const auto& e : m.entries) {
                    RoomInfo info{e.name, e.playerCount, e.maxPlayers, e.isOpen, e.removed};
                    if (e.removed) {
                        roomList_.erase(e.name);
                    } else {
                        roomList_[e.name] = info;
                    }
                    changed.push_back(std::move(info));
                }
                Raise([&](IRoomServiceCallbacks& c) { c.OnRoomListUpdate(changed); });
            } else if constexpr (std::is_same_v<T, net::RpcDelivery>) {
                // A stopping server names another node just before it closes, in or outside a room.
                if (m.sender == 0 && m.viewId == 0 && m.method == "MoveToNode") {
                    // Needs exactly a string and an integer, with a port from 1 to 65535. A call
                    // that fails this is still consumed and does not reach the registered
                    // handlers. Connect uses the address if the close then counts as a restart.
                    const auto* host = m.args.size() == 2 ? std::get_if<std::string>(&m.args[0]) : nullptr;
                    const auto* port = m.args.size() == 2 ? std::get_if<std::int32_t>(&m.args[1]) : nullptr;
                    if (host && port && !host->empty() && *port > 0 && *port <= 65535)
                        moveTo_.emplace(*host, *port);
                    return;
                }
                HandleRpc(m);
            } else if constexpr (std::is_same_v<T, net::Redirect>) {
                // Followed by the link; never reaches here.
            } else {
                LogWarning(std::string("Room service: unexpected message ") +
                           net::KindName(net::KindOf(message)));
            }
        },
        message);
}

void RoomService::HandleRpc(net::RpcDelivery& m) {
    if (!InRoom()) return;
    RpcInfo info;
    if (const NetPlayer* sender = room_.Find(m.sender)) {
        info.Sender = *sender;
    } else {
        // The sender may not be in the player list; the handler then gets the actor number alone.
        info.Sender.ActorNumber = m.sender;
    }
    // Handlers may register or remove others (a scene loading); look each one up again before calling.
    std::vector<int> tokens;
    for (const auto& [token, entry] : rpcs_) {
        if (entry.viewId == m.viewId && entry.method == m.method) tokens.push_back(token);
    }
    if (tokens.empty()) {
        LogWarning("Room service: no receiver for remote call " + m.method + " on view " +
                   std::to_string(m.viewId));
        return;
    }
    for (int token : tokens) {
        auto it = rpcs_.find(token);
        if (it == rpcs_.end()) continue;
        const auto& sig = it->second.signature;
        bool fits = sig.size() == m.args.size();
        // The count is compared first, so the index stays within both lists, and the loop stops at
        // the first type that differs. A mismatch skips this handler only; another with a fitting
        // signature still runs.
        for (std::size_t i = 0; fits && i < sig.size(); ++i) fits = net::TypeOf(m.args[i]) == sig[i];
        if (!fits) {
            LogWarning("Room service: remote call " + m.method + " with wrong arguments dropped");
            continue;
        }
        auto handler = it->second.handler;  // the handler may unregister itself
        handler(m.args, info);
    }
}

}  // namespace platform
