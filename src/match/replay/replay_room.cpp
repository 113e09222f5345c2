/*
 * Turns an online match's room traffic into JSON and back: the room's state as one object, each
 * message or send as an array [frame, kind, fields...]. Messages are written by BodyOf, which
 * lists the fields by message type, and Prefixed, which puts the frame in front. They are read by
 * FrameOf and ParseBody, whose Reader checks the type at each position. A field in an array has no
 * name but its position, so both sides have to change together. JsonToRoom, JsonToMessage and
 * JsonToSend fill a local value first, so a refused entry leaves the caller's `out` as it was.
 */
#include "match/replay/replay_room.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <type_traits>

namespace bubbles {
namespace {

namespace net = platform::net;
using Json = nlohmann::ordered_json;
using platform::ClientState;
using platform::RoomLinkEvent;
using platform::RoomSend;

// Every state a scene can be built in, by its name.
constexpr ClientState kStates[] = {ClientState::Disconnected,   ClientState::Connecting,
                                   ClientState::Authenticating, ClientState::ConnectedToMaster,
                                   ClientState::JoiningLobby,   ClientState::JoinedLobby,
                                   ClientState::Joining,        ClientState::Joined,
                                   ClientState::Leaving,        ClientState::Disconnecting};

// An integer as a signed 64-bit number; none for an unsigned one beyond that.
std::optional<std::int64_t> IntegerOf(const nlohmann::json& j) {
    // The library's get converts without a range check, so 9223372036854775808 would come out
    // negative and could slip through the callers' limits. Both callers have tested
    // is_number_integer before.
    if (j.is_number_unsigned() && j.get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max())
        return std::nullopt;
    return j.get<std::int64_t>();
}

// A float that JSON cannot hold as a number (a peer may send one) goes as {"float":"nan"}.
Json ArgToJson(const net::RpcArg& arg) {
    // The JSON type carries the argument's type, so no tag is needed. A float of whole value still
    // goes as a double, which the library writes as 2.0, and JsonToArg reads a float again and not
    // an integer.
    if (const auto* s = std::get_if<std::string>(&arg)) return *s;
    if (const auto* i = std::get_if<std::int32_t>(&arg)) return *i;
    const float f = std::get<float>(arg);
    if (std::isfinite(f)) {
        // The shortest text that reads back as this float ("0.55", not "0.5499999523162842"), kept only
        // when the double it reads as still narrows to the same float.
        // (printf's digits, not std::to_chars: the browser build's library has no floating-point one.)
        char text[32];
        // Nine significant digits are enough to tell a float from its neighbours. For 0.25 one
        // digit gives 0.2, which is another float, and two digits give 0.25, which is returned.
        for (int digits = 1; digits <= 9; ++digits) {
            std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(f));
            const double shortest = std::strtod(text, nullptr);
            // Compared after narrowing: the double read from "0.1" equals no float, so a
            // comparison as doubles would never accept the short text for 0.1f.
            if (static_cast<float>(shortest) == f) return shortest;
        }
        // Widening a float to a double is exact, so this fallback reads back as the same float
        // too, only with more digits in the file.
        return static_cast<double>(f);
    }
    return Json{{"float", std::isnan(f) ? "nan" : f > 0 ? "inf" : "-inf"}};
}

// The reverse of ArgToJson. An empty result means the value is none of its forms, and JsonToArgs
// then refuses the whole list.
std::optional<net::RpcArg> JsonToArg(const nlohmann::json& j) {
    if (j.is_string()) return j.get<std::string>();
    if (j.is_number_integer()) {
        const auto v = IntegerOf(j);
        // The limits are tested before the cast, so 2147483648 is refused and does not wrap to a
        // negative number.
        if (!v || *v < std::numeric_limits<std::int32_t>::min() ||
            *v > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return static_cast<std::int32_t>(*v);
    }
    if (j.is_number_float()) return static_cast<float>(j.get<double>());
    // Only an object with this single key counts, and a name other than the three falls through to
    // the empty result.
    if (j.is_object() && j.size() == 1 && j.contains("float") && j["float"].is_string()) {
        const std::string name = j["float"].get<std::string>();
        if (name == "nan") return std::numeric_limits<float>::quiet_NaN();
        if (name == "inf") return std::numeric_limits<float>::infinity();
        if (name == "-inf") return -std::numeric_limits<float>::infinity();
    }
    return std::nullopt;
}

Json ArgsToJson(const std::vector<net::RpcArg>& args) {
    Json a = Json::array();
    for (const auto& arg : args) a.push_back(ArgToJson(arg));
    return a;
}

// Appends to `out` and does not clear it, and on failure leaves the arguments read so far in it.
// The callers pass the list of a message they have just made and drop that message on false.
bool JsonToArgs(const nlohmann::json& j, std::vector<net::RpcArg>& out) {
    if (!j.is_array() || j.size() > net::kMaxRpcArgs) return false;
    for (const auto& a : j) {
        auto arg = JsonToArg(a);
        if (!arg) return false;
        out.push_back(std::move(*arg));
    }
    return true;
}

// These names stand in the file and are matched by the "failed" branch of ParseBody, so a changed
// name makes replays written before unreadable. The "?" is for a value outside the listed ones;
// ParseBody refuses an entry that has it.
const char* OperationName(net::RoomOperation op) {
    switch (op) {
        case net::RoomOperation::JoinRandom:
            return "joinRandom";
        case net::RoomOperation::CreateRoom:
            return "createRoom";
        case net::RoomOperation::JoinRoom:
            return "joinRoom";
    }
    return "?";
}

// Matched by the "call" branch of ParseBody, under the same rule as the operation names.
const char* TargetName(net::RpcTarget target) {
    switch (target) {
        case net::RpcTarget::All:
            return "all";
        case net::RpcTarget::Others:
            return "others";
        case net::RpcTarget::MasterClient:
            return "master";
    }
    return "?";
}

// Field readers for entries: each checks the type at position i of array a.
struct Reader {
    // A reference, so the array has to outlive the Reader.
    const nlohmann::json& a;
    // Once false it stays false, and a failed read returns an empty or zero value. A caller can
    // therefore read all its fields in a row and test ok once at the end; the returned value alone
    // does not tell a failure from a real zero.
    bool ok = true;

    // A wrong size also clears ok. In ParseBody's chain the entry is then refused at the end, even
    // though the later branches are still compared.
    bool Size(std::size_t n) { return ok = ok && a.size() == n; }
    bool Has(std::size_t i, bool (nlohmann::json::*is)() const noexcept) {
        // The position is tested first because the library's operator[] on a constant array does
        // not check it.
        if (ok && i < a.size() && (a[i].*is)()) return true;
        ok = false;
        return false;
    }
    std::string Str(std::size_t i) {
        return Has(i, &nlohmann::json::is_string) ? a[i].get<std::string>() : "";
    }
    bool Bool(std::size_t i) { return Has(i, &nlohmann::json::is_boolean) && a[i].get<bool>(); }
    // Both limits are inclusive. A number outside them clears ok but is still returned: Byte on
    // 300 yields 44 after its cast, which does no harm as long as the caller tests ok before it
    // uses the result.
    std::int64_t Int(std::size_t i, std::int64_t lo, std::int64_t hi) {
        if (!Has(i, &nlohmann::json::is_number_integer)) return 0;
        const auto v = IntegerOf(a[i]);
        if (!v || *v < lo || *v > hi) ok = false;
        return v.value_or(0);
    }
    // Takes the whole 32-bit range, negative numbers too; ParseBody also reads connection and view
    // ids with it.
    std::int32_t Actor(std::size_t i) {
        return static_cast<std::int32_t>(
            Int(i, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    }
    std::uint8_t Byte(std::size_t i) { return static_cast<std::uint8_t>(Int(i, 0, 255)); }
};

// [kind, fields...] of a message of either direction (the hello is a connection's, not a message).
Json BodyOf(const net::Message& message) {
    // Each branch is compiled only for its own message type, so it can name that type's fields.
    // The order inside each array is the file format: ParseBody finds the same fields one position
    // later, behind the frame.
    return std::visit(
        [](const auto& m) -> Json {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, net::Welcome>) {
                return Json::array({"welcome", m.connectionId, m.nickname, m.nodeName});
            } else if constexpr (std::is_same_v<T, net::Refused>) {
                return Json::array({"refused", m.reason});
            } else if constexpr (std::is_same_v<T, net::JoinedRoom>) {
                // Players are nested pairs [actor, nickname] in the last field, so the entry keeps
                // a fixed size however many there are.
                Json players = Json::array();
                for (const auto& p : m.players) players.push_back(Json::array({p.actor, p.nickname}));
                return Json::array({"joined", m.name, m.maxPlayers, m.isOpen, m.isVisible, m.created,
                                    m.localActor, m.masterActor, std::move(players)});
            } else if constexpr (std::is_same_v<T, net::OperationFailed>) {
                // The operation goes by name but the code as its number, so renumbering the codes
                // would change what existing replays mean.
                return Json::array(
                    {"failed", OperationName(m.operation), static_cast<int>(m.code), m.message});
            } else if constexpr (std::is_same_v<T, net::LeftRoom>) {
                return Json::array({"left"});
            } else if constexpr (std::is_same_v<T, net::JoinedLobby>) {
                return Json::array({"lobbyJoined"});
            } else if constexpr (std::is_same_v<T, net::LeftLobby>) {
                return Json::array({"lobbyLeft"});
            } else if constexpr (std::is_same_v<T, net::PlayerEntered>) {
                return Json::array({"entered", m.player.actor, m.player.nickname});
            } else if constexpr (std::is_same_v<T, net::PlayerLeft>) {
                return Json::array({"gone", m.actor, m.masterActor});
            } else if constexpr (std::is_same_v<T, net::RoomUpdate>) {
                return Json::array({"room", m.isOpen, m.isVisible, m.masterActor});
            } else if constexpr (std::is_same_v<T, net::RoomList>) {
                Json entries = Json::array();
                for (const auto& e : m.entries)
                    entries.push_back(
                        Json::array({e.name, e.playerCount, e.maxPlayers, e.isOpen, e.removed}));
                return Json::array({"list", m.full, std::move(entries)});
            } else if constexpr (std::is_same_v<T, net::RpcDelivery>) {
                // "rpc" and "call" have the same layout but for position 2 of the entry, which is
                // the sender in one and the target in the other; the arguments are at position 5
                // in both.
                return Json::array({"rpc", m.sender, m.viewId, m.method, ArgsToJson(m.args)});
            } else if constexpr (std::is_same_v<T, net::JoinRandom>) {
                return Json::array({"joinRandom"});
            } else if constexpr (std::is_same_v<T, net::CreateRoom>) {
                return Json::array({"create", m.name, m.maxPlayers, m.isOpen, m.isVisible});
            } else if constexpr (std::is_same_v<T, net::JoinRoom>) {
                return Json::array({"join", m.name});
            } else if constexpr (std::is_same_v<T, net::LeaveRoom>) {
                return Json::array({"leave"});
            } else if constexpr (std::is_same_v<T, net::JoinLobby>) {
                return Json::array({"joinLobby"});
            } else if constexpr (std::is_same_v<T, net::LeaveLobby>) {
                return Json::array({"leaveLobby"});
            } else if constexpr (std::is_same_v<T, net::SetRoomFlags>) {
                return Json::array({"flags", m.isOpen, m.isVisible});
            } else if constexpr (std::is_same_v<T, net::RpcCall>) {
                return Json::array({"call", TargetName(m.target), m.viewId, m.method, ArgsToJson(m.args)});
            } else {
                // Hello and Redirect never reach a replay: the link keeps them.
                return Json::array({net::KindName(net::KindOf(net::Message(m)))});
            }
        },
        message);
}

// The message of a [frame, kind, fields...] entry; fromServer chooses which kinds are taken.
std::optional<net::Message> ParseBody(const nlohmann::json& a, bool fromServer) {
    // Both callers have run FrameOf, so `a` is an array with a string at position 1. Positions and
    // sizes count the whole entry: in [12,"gone",3,1] the kind is at 1, the actor at 2, the master
    // at 3, and the size is 4.
    Reader r{a};
    const std::string kind = r.Str(1);
    if (!r.ok) return std::nullopt;
    // Stays empty for an unknown kind and for one of the other direction, such as "leave" when
    // fromServer is true. The callers take that as a refusal.
    std::optional<net::Message> out;
    if (fromServer) {
        if (kind == "welcome" && r.Size(5)) {
            out = net::Welcome{r.Actor(2), r.Str(3), r.Str(4)};
        } else if (kind == "refused" && r.Size(3)) {
            out = net::Refused{r.Str(2)};
        } else if (kind == "joined" && r.Size(10)) {
            net::JoinedRoom m{r.Str(2),  r.Byte(3),  r.Bool(4),  r.Bool(5),
                              r.Bool(6), r.Actor(7), r.Actor(8), {}};
            // Position 9 exists because Size(10) has passed. 255 is also the largest maxPlayers
            // that Byte lets through.
            if (!a[9].is_array() || a[9].size() > 255) return std::nullopt;
            for (const auto& p : a[9]) {
                Reader pr{p};
                // The array test is needed beside the size: an object with two keys has size 2 as
                // well, and reading it by position would throw.
                if (!p.is_array() || !pr.Size(2)) return std::nullopt;
                m.players.push_back({pr.Actor(0), pr.Str(1)});
                // Each player has a Reader of its own, whose failure the r.ok test at the end
                // would not see, so it is tested here.
                if (!pr.ok) return std::nullopt;
            }
            out = std::move(m);
        } else if (kind == "failed" && r.Size(5)) {
            const std::string op = r.Str(2);
            net::OperationFailed m;
            // An unknown name is refused, so that the message does not go on with whatever
            // operation it was created with.
            if (op == "joinRandom")
                m.operation = net::RoomOperation::JoinRandom;
            else if (op == "createRoom")
                m.operation = net::RoomOperation::CreateRoom;
            else if (op == "joinRoom")
                m.operation = net::RoomOperation::JoinRoom;
            else
                return std::nullopt;
            // The cast to the enum would take any number, so the range is checked by Int: 0 or 9
            // clears ok and the entry is refused at the end.
            m.code = static_cast<net::FailureCode>(r.Int(3, 1, 8));
            m.message = r.Str(4);
            out = std::move(m);
        } else if (kind == "left" && r.Size(2)) {
            out = net::LeftRoom{};
        } else if (kind == "lobbyJoined" && r.Size(2)) {
            out = net::JoinedLobby{};
        } else if (kind == "lobbyLeft" && r.Size(2)) {
            out = net::LeftLobby{};
        } else if (kind == "entered" && r.Size(4)) {
            out = net::PlayerEntered{{r.Actor(2), r.Str(3)}};
        } else if (kind == "gone" && r.Size(4)) {
            out = net::PlayerLeft{r.Actor(2), r.Actor(3)};
        } else if (kind == "room" && r.Size(5)) {
            out = net::RoomUpdate{r.Bool(2), r.Bool(3), r.Actor(4)};
        } else if (kind == "list" && r.Size(4)) {
            net::RoomList m{r.Bool(2), {}};
            // The limit is tested before the loop, so an oversized list is turned down without
            // building its entries.
            if (!a[3].is_array() || a[3].size() > net::kMaxRoomListEntries) return std::nullopt;
            for (const auto& e : a[3]) {
                Reader er{e};
                if (!e.is_array() || !er.Size(5)) return std::nullopt;
                m.entries.push_back({er.Str(0), er.Byte(1), er.Byte(2), er.Bool(3), er.Bool(4)});
                if (!er.ok) return std::nullopt;
            }
            out = std::move(m);
        } else if (kind == "rpc" && r.Size(6)) {
            net::RpcDelivery m{r.Actor(2), r.Actor(3), r.Str(4), {}};
            // JsonToArgs reports through its result and not through r.ok, so its failure has to be
            // handled on the spot.
            if (!JsonToArgs(a[5], m.args)) return std::nullopt;
            out = std::move(m);
        }
    } else {
        // From here on the kinds the game sends. A size of 2 means the frame and the kind alone,
        // with no fields.
        if (kind == "joinRandom" && r.Size(2)) {
            out = net::JoinRandom{};
        } else if (kind == "create" && r.Size(6)) {
            out = net::CreateRoom{r.Str(2), r.Byte(3), r.Bool(4), r.Bool(5)};
        } else if (kind == "join" && r.Size(3)) {
            out = net::JoinRoom{r.Str(2)};
        } else if (kind == "leave" && r.Size(2)) {
            out = net::LeaveRoom{};
        } else if (kind == "joinLobby" && r.Size(2)) {
            out = net::JoinLobby{};
        } else if (kind == "leaveLobby" && r.Size(2)) {
            out = net::LeaveLobby{};
        } else if (kind == "flags" && r.Size(4)) {
            out = net::SetRoomFlags{r.Bool(2), r.Bool(3)};
        } else if (kind == "call" && r.Size(6)) {
            const std::string target = r.Str(2);
            net::RpcCall m;
            if (target == "all")
                m.target = net::RpcTarget::All;
            else if (target == "others")
                m.target = net::RpcTarget::Others;
            else if (target == "master")
                m.target = net::RpcTarget::MasterClient;
            else
                return std::nullopt;
            m.viewId = r.Actor(3);
            m.method = r.Str(4);
            if (!JsonToArgs(a[5], m.args)) return std::nullopt;
            out = std::move(m);
        }
    }
    // The branches fill `out` before it is known whether their fields had the right types, so a
    // half-read message can be in it here and must not be returned.
    if (!r.ok) return std::nullopt;
    return out;
}

bool FrameOf(const nlohmann::json& j, std::uint64_t& frame) {
    // The library parses a whole number without a minus sign as unsigned, so a frame of -1 or 1.0
    // is refused. The string test lets the callers read the kind without a check of their own.
    if (!j.is_array() || j.size() < 2 || !j[0].is_number_unsigned() || !j[1].is_string()) return false;
    frame = j[0].get<std::uint64_t>();
    return true;
}

// Makes the entry from a body: 12 and ["gone",3,1] give [12,"gone",3,1]. The body is taken by
// value so that its fields can be moved over.
Json Prefixed(std::uint64_t frame, Json body) {
    Json a = Json::array({frame});
    for (auto& field : body) a.push_back(std::move(field));
    return a;
}

}  // namespace

// The keys stay in this order in the file because ordered_json keeps them as inserted. Which
// player is the local one is not written per player; JsonToRoom works it out from "local".
Json RoomToJson(const ReplayRoom& r) {
    const platform::RoomServiceState& s = r.state;
    Json players = Json::array();
    for (const auto& p : s.room.Players) players.push_back(Json::array({p.ActorNumber, p.NickName}));
    return Json{{"state", platform::ClientStateName(s.state)},
                {"nickname", s.nickName},
                {"inLobby", s.inLobby},
                {"serverRestarted", s.serverRestarted},
                {"name", s.room.Name},
                {"maxPlayers", s.room.MaxPlayers},
                {"open", s.room.IsOpen},
                {"visible", s.room.IsVisible},
                {"master", s.room.MasterClientId},
                {"local", s.localActor},
                {"players", std::move(players)},
                {"rejoining", r.rejoining}};
}

// Returns an empty string on success, otherwise one line naming the first thing found wrong.
std::string JsonToRoom(const nlohmann::json& j, ReplayRoom& out) {
    if (!j.is_object()) return "\"room\" is not an object";
    ReplayRoom r;
    platform::RoomServiceState& s = r.state;
    const std::string state = j.value("state", "");
    bool known = false;
    // ClientState is found again by comparing names, so a state missing from kStates is refused
    // here although RoomToJson can write it.
    for (ClientState c : kStates)
        if (state == platform::ClientStateName(c)) {
            s.state = c;
            known = true;
        }
    if (!known) return "\"room\" has no known \"state\"";
    // Presence and type are tested for all these keys before the first one is read below:
    // operator[] on a constant object needs the key to exist, and get throws on a wrong type.
    for (const char* key : {"nickname", "name"})
        if (!j.contains(key) || !j[key].is_string()) return std::string("\"room\" has no \"") + key + "\"";
    for (const char* key : {"inLobby", "serverRestarted", "open", "visible", "rejoining"})
        if (!j.contains(key) || !j[key].is_boolean()) return std::string("\"room\" has no \"") + key + "\"";
    for (const char* key : {"maxPlayers", "master", "local"})
        if (!j.contains(key) || !j[key].is_number_integer())
            return std::string("\"room\" has no \"") + key + "\"";
    if (!j.contains("players") || !j["players"].is_array()) return "\"room\" has no \"players\"";
    s.nickName = j["nickname"].get<std::string>();
    s.inLobby = j["inLobby"].get<bool>();
    s.serverRestarted = j["serverRestarted"].get<bool>();
    s.room.Name = j["name"].get<std::string>();
    s.room.MaxPlayers = j["maxPlayers"].get<int>();
    s.room.IsOpen = j["open"].get<bool>();
    s.room.IsVisible = j["visible"].get<bool>();
    s.room.MasterClientId = j["master"].get<int>();
    s.localActor = j["local"].get<int>();
    for (const auto& p : j["players"]) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_number_integer() || !p[1].is_string())
            return "a player of \"room\" is not [actor, nickname]";
        const int actor = p[0].get<int>();
        // The third field marks the local player: with "local" 2, [1,"A"] gets false and [2,"B"]
        // gets true. localActor must therefore be set before this loop.
        s.room.Players.push_back({actor, p[1].get<std::string>(), actor == s.localActor});
    }
    r.rejoining = j["rejoining"].get<bool>();
    out = std::move(r);
    return {};
}

// Opening and closing are events of the link and have no message, so they get words of their own,
// which JsonToMessage tests before it turns to ParseBody.
Json MessageToJson(const ReplayMessage& m) {
    switch (m.event.kind) {
        case RoomLinkEvent::Kind::Opened:
            return Json::array({m.frame, "opened"});
        case RoomLinkEvent::Kind::Closed:
            return Json::array({m.frame, "closed", m.event.reason});
        case RoomLinkEvent::Kind::Message:
            break;
    }
    // An event of kind Message has to carry its message, since BodyOf works on the value itself.
    return Prefixed(m.frame, BodyOf(*m.event.message));
}

bool JsonToMessage(const nlohmann::json& j, ReplayMessage& out) {
    ReplayMessage m;
    if (!FrameOf(j, m.frame)) return false;
    const std::string kind = j[1].get<std::string>();
    if (kind == "opened") {
        if (j.size() != 2) return false;
        m.event.kind = RoomLinkEvent::Kind::Opened;
    } else if (kind == "closed") {
        if (j.size() != 3 || !j[2].is_string()) return false;
        m.event.kind = RoomLinkEvent::Kind::Closed;
        m.event.reason = j[2].get<std::string>();
    } else {
        // True takes only the kinds a server sends, so a "call" among the received messages makes
        // the entry unreadable.
        auto message = ParseBody(j, true);
        if (!message) return false;
        m.event.kind = RoomLinkEvent::Kind::Message;
        m.event.message = std::move(message);
    }
    out = std::move(m);
    return true;
}

Json SendToJson(const ReplaySend& s) {
    switch (s.send.kind) {
        case RoomSend::Kind::Connect: {
            // The hello is written as part of "connect" and not through BodyOf. Without one the
            // three texts are left empty, which keeps the five positions that JsonToSend demands.
            const auto* hello = s.send.message ? std::get_if<net::Hello>(&*s.send.message) : nullptr;
            return hello ? Json::array(
                               {s.frame, "connect", hello->roomType, hello->gameVersion, hello->nickname})
                         : Json::array({s.frame, "connect", "", "", ""});
        }
        case RoomSend::Kind::Close:
            return Json::array({s.frame, "disconnect", s.send.reason});
        case RoomSend::Kind::Message:
            break;
    }
    return Prefixed(s.frame, BodyOf(*s.send.message));
}

bool JsonToSend(const nlohmann::json& j, ReplaySend& out) {
    ReplaySend s;
    if (!FrameOf(j, s.frame)) return false;
    const std::string kind = j[1].get<std::string>();
    if (kind == "connect") {
        Reader r{j};
        // The fields are read before the size is tested, which works because Has checks each
        // position. A short entry clears ok on the way, and Size then returns false for wrong
        // types and a wrong length alike.
        net::Hello hello{r.Str(2), r.Str(3), r.Str(4)};
        if (!r.Size(5)) return false;
        s.send.kind = RoomSend::Kind::Connect;
        s.send.message = std::move(hello);
    } else if (kind == "disconnect") {
        if (j.size() != 3 || !j[2].is_string()) return false;
        s.send.kind = RoomSend::Kind::Close;
        s.send.reason = j[2].get<std::string>();
    } else {
        // False takes only the kinds the game sends, the counterpart of JsonToMessage.
        auto message = ParseBody(j, false);
        if (!message) return false;
        s.send.kind = RoomSend::Kind::Message;
        s.send.message = std::move(message);
    }
    out = std::move(s);
    return true;
}

}  // namespace bubbles
