#pragma once
// The realtime room service, client side: rooms for a few players, a lobby with the room list, and remote
// calls by name with typed arguments, spoken with bubbles-server (server/PROTOCOL.md).
//
// The socket is the transport's (net/room_link.h). Everything it receives waits in a queue until
// Dispatch(), which the frame loop calls on the main thread (the shared service is a WorldSystem and
// dispatches at the start of every frame), so callbacks and remote calls run between the game's own
// updates and game code stays single-threaded. Every other member must also be called on the main thread.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/room_link.h"
#include "net/wire/room_protocol.h"
#include "platform/world.h"

namespace platform {

using net::RpcArg;
using net::RpcTarget;

enum class ClientState {
    Disconnected,
    Connecting,         // opening the socket (and perhaps starting the embedded server)
    Authenticating,     // socket open, waiting for the server's welcome
    ConnectedToMaster,  // ready for room and lobby operations
    JoiningLobby,
    JoinedLobby,
    Joining,  // a join or create is on its way
    Joined,
    Leaving,
    Disconnecting,
};
const char* ClientStateName(ClientState state);

struct RoomOptions {
    int MaxPlayers = 2;
    bool IsOpen = true;
    bool IsVisible = true;
};

struct NetPlayer {
    int ActorNumber = 0;
    std::string NickName;
    bool IsLocal = false;
};

// One entry of the lobby's room list.
struct RoomInfo {
    std::string Name;
    int PlayerCount = 0;
    int MaxPlayers = 0;
    bool IsOpen = true;
    bool RemovedFromList = false;
};

// The room this client is in, as the server last described it.
struct NetRoom {
    std::string Name;
    int MaxPlayers = 0;
    bool IsOpen = true;
    bool IsVisible = true;
    int MasterClientId = 0;
    std::vector<NetPlayer> Players;  // in joining order
    int PlayerCount() const { return static_cast<int>(Players.size()); }
    const NetPlayer* Find(int actor) const;
};

// Failure codes of the room operations (OnJoinRandomFailed and friends).
using net::FailureCode;

// Implement what you need; register with AddCallbackTarget, remove before the object goes away.
class IRoomServiceCallbacks {
  public:
    virtual ~IRoomServiceCallbacks() = default;
    virtual void OnConnected() {}
    virtual void OnConnectedToMaster() {}
    virtual void OnCreatedRoom() {}
    virtual void OnJoinedRoom() {}
    virtual void OnJoinRandomFailed(FailureCode /*code*/, const std::string& /*message*/) {}
    virtual void OnCreateRoomFailed(FailureCode /*code*/, const std::string& /*message*/) {}
    virtual void OnJoinRoomFailed(FailureCode /*code*/, const std::string& /*message*/) {}
    virtual void OnJoinedLobby() {}
    virtual void OnLeftLobby() {}
    virtual void OnLeftRoom() {}
    virtual void OnPlayerEnteredRoom(const NetPlayer& /*player*/) {}
    virtual void OnPlayerLeftRoom(const NetPlayer& /*player*/) {}
    virtual void OnMasterClientSwitched(const NetPlayer& /*newMaster*/) {}
    // Raised once per connection, whatever ended it; the reason is for logs.
    virtual void OnDisconnected(const std::string& /*reason*/) {}
    // The entries that changed since the last update (all of them after joining the lobby).
    virtual void OnRoomListUpdate(const std::vector<RoomInfo>& /*changed*/) {}
};

// The server closed the connection because it is stopping (a restart or an update); the game says so
// and connects again, which brings it to a node that is up.
bool IsServerRestart(const std::string& reason);

struct RpcInfo {
    NetPlayer Sender;
};

// What the service sends on the socket: a connection opened with its hello, a message, a close.
struct RoomSend {
    enum class Kind { Connect, Message, Close };
    Kind kind = Kind::Message;
    std::optional<net::Message> message;  // the hello for Connect
    std::string reason;                   // Close
};

// Hears the service's traffic as it goes: each event of the socket as the service handles it (in
// Dispatch, so at the frame it reaches the game) and each thing it sends. A replay's recorder listens.
class RoomTrafficTap {
  public:
    virtual ~RoomTrafficTap() = default;
    virtual void Received(const RoomLinkEvent& /*event*/) {}
    virtual void Sent(const RoomSend& /*send*/) {}
};

// Takes the socket's place: Dispatch handles what Take() hands over, and what the service would send
// goes to Sent() instead. A replay played back without network is one.
class RoomTrafficSource : public RoomTrafficTap {
  public:
    virtual std::deque<RoomLinkEvent> Take() = 0;
};

// The client's protocol state, as a match scene finds it when it is built.
struct RoomServiceState {
    ClientState state = ClientState::Disconnected;
    std::string nickName;
    bool inLobby = false;
    bool serverRestarted = false;
    NetRoom room;
    int localActor = 0;
};
using RpcHandler = std::function<void(const std::vector<RpcArg>& args, const RpcInfo& info)>;

class RoomService : public WorldSystem {
  public:
    RoomService();
    ~RoomService() override;
    RoomService(const RoomService&) = delete;
    RoomService& operator=(const RoomService&) = delete;

    // The service the game uses: lives for the whole run and dispatches every frame.
    static RoomService& Shared();

    // Rooms only meet players of the same game version. Set before connecting.
    void SetGameVersion(std::string version) { gameVersion_ = std::move(version); }
    const std::string& GameVersion() const { return gameVersion_; }
    void SetNickName(std::string nickname);
    const std::string& NickName() const { return nickName_; }

    // Starts connecting; false when not disconnected. Progress arrives as OnConnected, then
    // OnConnectedToMaster, or OnDisconnected with the reason.
    bool ConnectUsingSettings();
    bool Connect(const RoomServiceSettings& settings);
    // Leaves everything; OnDisconnected follows. False when already disconnected.
    bool Disconnect();

    ClientState NetworkClientState() const { return state_; }
    // The last connection ended because its server was stopping; cleared by the next welcome. When that
    // server named another node, the next Connect goes there first (once; the settings' address after).
    bool ServerRestarted() const { return serverRestarted_; }
    bool IsConnected() const;          // the socket is up (from OnConnected until OnDisconnected)
    bool IsConnectedAndReady() const;  // connected to the master server, in the lobby or in a room
    bool InLobby() const { return inLobby_; }
    bool InRoom() const { return state_ == ClientState::Joined || state_ == ClientState::Leaving; }

    // Room operations; each returns false (and sends nothing) when the client is not ready for it.
    bool JoinRandomRoom();
    bool CreateRoom(const std::string& name, const RoomOptions& options = {});
    bool JoinRoom(const std::string& name);
    bool LeaveRoom();
    bool JoinLobby();
    bool LeaveLobby();

    // The current room, or nullptr outside one.
    const NetRoom* CurrentRoom() const { return InRoom() ? &room_ : nullptr; }
    bool SetCurrentRoomOpen(bool open);
    bool SetCurrentRoomVisible(bool visible);
    bool IsMasterClient() const;
    const NetPlayer* LocalPlayer() const;
    // The lobby's rooms as last received.
    std::vector<RoomInfo> RoomList() const;

    // Scene synchronisation between players is not offered: the switch can be read and set, but every
    // load stays on this device.
    bool AutomaticallySyncScene() const { return false; }
    void SetAutomaticallySyncScene(bool on);
    bool LoadLevel(const std::string& sceneName);

    // Remote calls. Handlers are found by network view id and method name; a delivery whose arguments do
    // not match the registered types is dropped with a warning.
    int RegisterRpc(int viewId, const std::string& method, std::vector<net::ArgType> signature,
                    RpcHandler handler);
    void UnregisterRpc(int token);
    // To All (the sender included: it runs when the server echoes it, in the same order as everyone's),
    // Others or MasterClient. False outside a room or when the call is too large.
    bool Rpc(int viewId, const std::string& method, RpcTarget target, std::vector<RpcArg> args = {});

    void AddCallbackTarget(IRoomServiceCallbacks* target);
    void RemoveCallbackTarget(IRoomServiceCallbacks* target);

    // Hands everything received since the last call to the callbacks and handlers (main thread).
    void Dispatch();
    // Test hook: sends a raw frame as it stands, bypassing every client-side check.
    void SendRawFrameForTesting(std::string frame);

    // The protocol state (not the socket); Restore puts one back, for a replay's traffic to build on.
    RoomServiceState State() const;
    void Restore(const RoomServiceState& state);
    // Null: nothing listens. The tap must outlive its setting.
    void SetTrafficTap(RoomTrafficTap* tap) { tap_ = tap; }
    // Null: the socket again. Set, the socket is left alone (a connection on it stays as it is).
    void SetTrafficSource(RoomTrafficSource* source) { source_ = source; }

    // Messages reach the game at the frame's start, before any of its logic: the frame each one came in
    // is the same when a replay plays the match again.
    void BeginFrame() override { Dispatch(); }

  private:
    struct RpcEntry {
        int viewId;
        std::string method;
        std::vector<net::ArgType> signature;
        RpcHandler handler;
    };

    bool Send(const net::Message& message);
    void Handle(RoomLinkEvent& in);
    void HandleMessage(net::Message& message);
    void HandleDisconnected(const std::string& reason);
    void HandleRpc(net::RpcDelivery& m);
    template <class F>
    void Raise(F&& call);
    ClientState IdleState() const {
        return inLobby_ ? ClientState::JoinedLobby : ClientState::ConnectedToMaster;
    }

    std::unique_ptr<RoomLink> link_;
    ClientState state_ = ClientState::Disconnected;
    std::string gameVersion_ = "1";
    std::string nickName_;
    std::string refusal_;
    bool inLobby_ = false;
    bool serverRestarted_ = false;
    std::optional<std::pair<std::string, int>> moveTo_;  // the node a stopping server named
    NetRoom room_;
    int localActor_ = 0;
    std::map<std::string, RoomInfo> roomList_;
    std::vector<IRoomServiceCallbacks*> callbacks_;
    std::map<int, RpcEntry> rpcs_;
    int nextRpcToken_ = 1;
    std::uint64_t connection_ = 0;  // which connection attempt the link's news belongs to
    RoomTrafficTap* tap_ = nullptr;
    RoomTrafficSource* source_ = nullptr;
};

}  // namespace platform
