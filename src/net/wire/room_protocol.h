#pragma once
// The room service's wire format, shared by the game's client layer and bubbles-server. Depends on the
// standard library only, so the server can build it without the game. Layout: server/PROTOCOL.md.
//
// Every frame is one binary WebSocket message: [version u8][kind u8][fields...], little-endian.
// Decoding refuses anything that is not exactly one well-formed message of a known kind.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::net {

inline constexpr std::uint8_t kProtocolVersion = 1;

// Size limits checked by both ends. A board text of 20 x 20 cells is about 3.6 KiB.
inline constexpr std::size_t kMaxClientFrameBytes = 16 * 1024;
inline constexpr std::size_t kMaxServerFrameBytes = 256 * 1024;
inline constexpr std::size_t kMaxStringBytes = 12 * 1024;
inline constexpr std::size_t kMaxNameBytes = 64;  // room names, method names, game version, room type
inline constexpr std::size_t kMaxNicknameBytes = 32;
inline constexpr std::size_t kMaxRpcArgs = 16;
inline constexpr std::size_t kMaxPlayersPerMessage = 64;
inline constexpr std::size_t kMaxRoomListEntries = 256;  // per message; longer lists are split

enum class MessageKind : std::uint8_t {
    // client -> server
    Hello = 1,
    JoinRandom = 2,
    CreateRoom = 3,
    JoinRoom = 4,
    LeaveRoom = 5,
    JoinLobby = 6,
    LeaveLobby = 7,
    SetRoomFlags = 8,
    RpcCall = 9,
    // server -> client
    Welcome = 64,
    Refused = 65,
    JoinedRoom = 66,
    OperationFailed = 67,
    LeftRoom = 68,
    JoinedLobby = 69,
    LeftLobby = 70,
    PlayerEntered = 71,
    PlayerLeft = 72,
    RoomUpdate = 73,
    RoomList = 74,
    RpcDelivery = 75,
    Redirect = 76,
};

enum class RpcTarget : std::uint8_t { All = 0, Others = 1, MasterClient = 2 };

// Remote call arguments: a text string, a 32-bit signed integer or a 32-bit float.
using RpcArg = std::variant<std::string, std::int32_t, float>;
enum class ArgType : std::uint8_t { String = 1, Int = 2, Float = 3 };
ArgType TypeOf(const RpcArg& arg);
const char* ArgTypeName(ArgType type);

// Which room operation an OperationFailed or a Redirect answers.
enum class RoomOperation : std::uint8_t { JoinRandom = 1, CreateRoom = 2, JoinRoom = 3 };

enum class FailureCode : std::uint8_t {
    NoMatchFound = 1,   // join random: no open, listed room of this game version with a free place
    RoomExists = 2,     // create: the name is taken
    RoomNotFound = 3,   // join: no room of this name (or of another game version)
    RoomFull = 4,       // join: no free place
    RoomClosed = 5,     // join: the room is closed to joining
    InvalidState = 6,   // already in a room, or not connected to the master server
    ServerBusy = 7,     // the room bound is reached
    InvalidOptions = 8  // e.g. more players than the room type allows
};

struct Hello {
    std::string roomType;
    std::string gameVersion;
    std::string nickname;
};
struct JoinRandom {};
struct CreateRoom {
    std::string name;  // empty: the server picks one
    std::uint8_t maxPlayers = 2;
    bool isOpen = true;
    bool isVisible = true;
};
struct JoinRoom {
    std::string name;
};
struct LeaveRoom {};
struct JoinLobby {};
struct LeaveLobby {};
struct SetRoomFlags {
    bool isOpen = true;
    bool isVisible = true;
};
struct RpcCall {
    RpcTarget target = RpcTarget::All;
    std::int32_t viewId = 0;
    std::string method;
    std::vector<RpcArg> args;
};

struct Welcome {
    std::int32_t connectionId = 0;
    std::string nickname;  // as the server accepted it
    std::string nodeName;
};
struct Refused {
    std::string reason;
};
struct PlayerInfo {
    std::int32_t actor = 0;
    std::string nickname;
};
struct JoinedRoom {
    std::string name;
    std::uint8_t maxPlayers = 2;
    bool isOpen = true;
    bool isVisible = true;
    bool created = false;  // this client created it
    std::int32_t localActor = 0;
    std::int32_t masterActor = 0;
    std::vector<PlayerInfo> players;
};
struct OperationFailed {
    RoomOperation operation = RoomOperation::JoinRandom;
    FailureCode code = FailureCode::NoMatchFound;
    std::string message;
};
struct LeftRoom {};
struct JoinedLobby {};
struct LeftLobby {};
struct PlayerEntered {
    PlayerInfo player;
};
struct PlayerLeft {
    std::int32_t actor = 0;
    std::int32_t masterActor = 0;  // the master client after the departure
};
struct RoomUpdate {
    bool isOpen = true;
    bool isVisible = true;
    std::int32_t masterActor = 0;
};
struct RoomListEntry {
    std::string name;
    std::uint8_t playerCount = 0;
    std::uint8_t maxPlayers = 0;
    bool isOpen = true;
    bool removed = false;  // gone from the list (closed down, unlisted)
};
struct RoomList {
    bool full = false;  // true: replaces the client's list; false: changes to it
    std::vector<RoomListEntry> entries;
};
struct RpcDelivery {
    std::int32_t sender = 0;
    std::int32_t viewId = 0;
    std::string method;
    std::vector<RpcArg> args;
};
struct Redirect {
    RoomOperation operation = RoomOperation::JoinRoom;
    std::string host;
    std::uint16_t port = 0;
    std::string roomName;
};

using Message =
    std::variant<Hello, JoinRandom, CreateRoom, JoinRoom, LeaveRoom, JoinLobby, LeaveLobby, SetRoomFlags,
                 RpcCall, Welcome, Refused, JoinedRoom, OperationFailed, LeftRoom, JoinedLobby, LeftLobby,
                 PlayerEntered, PlayerLeft, RoomUpdate, RoomList, RpcDelivery, Redirect>;

MessageKind KindOf(const Message& message);
const char* KindName(MessageKind kind);
bool IsClientKind(MessageKind kind);

// Who is reading: each end accepts only the other end's kinds.
enum class Direction { FromClient, FromServer };

// Encodes one frame. Strings longer than the limits are the caller's fault: Encode refuses (returns
// nothing) rather than write a frame the peer would reject.
std::optional<std::string> Encode(const Message& message);

struct DecodeResult {
    std::optional<Message> message;
    std::string error;  // set when message is empty
};
// Checks version, kind, direction, every length and type, UTF-8 of every string, and that the frame is
// consumed exactly.
DecodeResult Decode(std::string_view frame, Direction direction);

// Nicknames and names: valid UTF-8 without control characters.
bool IsValidUtf8(std::string_view text);
bool IsPrintableName(std::string_view text);

}  // namespace platform::net
