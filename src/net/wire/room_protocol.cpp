/*
 * Translates room messages to binary frames and back. A frame is a version byte, a kind byte and
 * the message's fields without names or padding. Encode and Decode pass a Writer or a Reader to
 * the same Fields overload, which fixes the field order for both directions, while kKinds links
 * each variant alternative to its kind byte. Errors are remembered in the `ok` flag of the Writer
 * or Reader and checked after the fields have run, so a field list needs no error handling of its
 * own.
 */
#include "net/wire/room_protocol.h"

#include <bit>
#include <cstring>
#include <type_traits>

namespace platform::net {
namespace {

// Raw copies numbers straight from memory: the 16-bit value 300 (0x012C) must go out as 2C 01.
static_assert(std::endian::native == std::endian::little, "the codec writes the host order as little-endian");

constexpr std::size_t kStringLimit = kMaxStringBytes;

// A bound check, so it holds only while MasterClient is the last enumerator and the values have no
// gaps. The two checks below depend on their first and last enumerators in the same way.
bool ValidTarget(std::uint8_t v) { return v <= static_cast<std::uint8_t>(RpcTarget::MasterClient); }
bool ValidOperation(std::uint8_t v) {
    return v >= static_cast<std::uint8_t>(RoomOperation::JoinRandom) &&
           v <= static_cast<std::uint8_t>(RoomOperation::JoinRoom);
}
bool ValidFailure(std::uint8_t v) {
    return v >= static_cast<std::uint8_t>(FailureCode::NoMatchFound) &&
           v <= static_cast<std::uint8_t>(FailureCode::InvalidOptions);
}

// Writes fields; the same field lists drive the Reader, so both ends agree by construction.
class Writer {
  public:
    // Once false, `out` may lack fields although later ones are still appended, so the bytes count
    // only while this is true.
    bool ok = true;
    std::string out;

    // The methods take non-const references only to match the Reader's signatures; the Writer does
    // not change what it is given.
    void U8(std::uint8_t& v) { out.push_back(static_cast<char>(v)); }
    void Bool(bool& v) { out.push_back(v ? 1 : 0); }
    void U16(std::uint16_t& v) { Raw(&v, 2); }
    void I32(std::int32_t& v) { Raw(&v, 4); }
    void F32(float& v) { Raw(&v, 4); }
    // The validator is ignored here; enumeration values are checked when a frame is read.
    template <class E>
    void Enum(E& v, bool (*)(std::uint8_t)) {
        auto raw = static_cast<std::uint8_t>(v);
        U8(raw);
    }
    // The limit counts bytes, not characters, and must fit the 16-bit length prefix. "hi" becomes
    // 02 00 68 69.
    void Str(std::string& s, std::size_t maxBytes, bool printable) {
        if (s.size() > maxBytes || !IsValidUtf8(s) || (printable && !IsPrintableName(s))) {
            ok = false;
            return;
        }
        auto len = static_cast<std::uint16_t>(s.size());
        U16(len);
        out.append(s);
    }
    // Writes a count byte, then a type byte and the value for each argument. A single int 7 takes
    // six bytes: 01, its type, 07 00 00 00.
    void Args(std::vector<RpcArg>& args) {
        if (args.size() > kMaxRpcArgs) {
            ok = false;
            return;
        }
        auto n = static_cast<std::uint8_t>(args.size());
        U8(n);
        for (auto& a : args) {
            auto type = static_cast<std::uint8_t>(TypeOf(a));
            U8(type);
            if (auto* s = std::get_if<std::string>(&a)) Str(*s, kStringLimit, false);
            if (auto* i = std::get_if<std::int32_t>(&a)) I32(*i);
            if (auto* f = std::get_if<float>(&a)) F32(*f);
        }
    }
    // The count takes 16 bits, so maxCount must not exceed 65535; `each` writes the fields of one
    // item.
    template <class T, class F>
    void List(std::vector<T>& items, std::size_t maxCount, F each) {
        if (items.size() > maxCount) {
            ok = false;
            return;
        }
        auto n = static_cast<std::uint16_t>(items.size());
        U16(n);
        for (auto& item : items) each(*this, item);
    }

  private:
    void Raw(const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); }
};

// A cursor over a frame it does not own, so the bytes must outlive it. After the first failure,
// further reads consume nothing, which lets a whole field list run on before `ok` is checked.
class Reader {
  public:
    explicit Reader(std::string_view in) : in_(in) {}
    bool ok = true;
    std::string error;

    bool AtEnd() const { return pos_ == in_.size(); }
    // Keeps the first reason; later failures are usually just consequences of it.
    void Fail(std::string why) {
        if (ok) error = std::move(why);
        ok = false;
    }

    void U8(std::uint8_t& v) { Raw(&v, 1); }
    void Bool(bool& v) {
        std::uint8_t raw = 0;
        U8(raw);
        // Only 0 and 1 are accepted, so a boolean has a single encoding.
        if (raw > 1) Fail("bad boolean");
        v = raw == 1;
    }
    void U16(std::uint16_t& v) { Raw(&v, 2); }
    void I32(std::int32_t& v) { Raw(&v, 4); }
    void F32(float& v) { Raw(&v, 4); }
    template <class E>
    void Enum(E& v, bool (*valid)(std::uint8_t)) {
        std::uint8_t raw = 0;
        U8(raw);
        if (ok && !valid(raw)) Fail("bad enumeration value");
        // Also stores a refused value, which goes no further because Decode delivers no message
        // once `ok` is false.
        v = static_cast<E>(raw);
    }
    void Str(std::string& s, std::size_t maxBytes, bool printable) {
        std::uint16_t len = 0;
        U16(len);
        if (!ok) return;
        if (len > maxBytes) return Fail("string too long");
        // pos_ never passes the end, so the subtraction cannot wrap.
        if (in_.size() - pos_ < len) return Fail("truncated string");
        s.assign(in_.substr(pos_, len));
        pos_ += len;
        if (!IsValidUtf8(s)) return Fail("string is not UTF-8");
        if (printable && !IsPrintableName(s)) Fail("name has control characters");
    }
    void Args(std::vector<RpcArg>& args) {
        std::uint8_t n = 0;
        U8(n);
        if (!ok) return;
        if (n > kMaxRpcArgs) return Fail("too many arguments");
        args.clear();
        // Stops at the first bad argument. The list may then end in a default value, but it is
        // dropped together with the message.
        for (std::uint8_t k = 0; k < n && ok; ++k) {
            std::uint8_t type = 0;
            U8(type);
            switch (static_cast<ArgType>(type)) {
                case ArgType::String: {
                    std::string s;
                    Str(s, kStringLimit, false);
                    args.emplace_back(std::move(s));
                    break;
                }
                case ArgType::Int: {
                    std::int32_t i = 0;
                    I32(i);
                    args.emplace_back(i);
                    break;
                }
                case ArgType::Float: {
                    float f = 0;
                    F32(f);
                    args.emplace_back(f);
                    break;
                }
                default:
                    if (ok) Fail("unknown argument type");
            }
        }
    }
    template <class T, class F>
    void List(std::vector<T>& items, std::size_t maxCount, F each) {
        std::uint16_t n = 0;
        U16(n);
        if (!ok) return;
        if (n > maxCount) return Fail("list too long");
        // The items are allocated before any is read, so the check above also bounds how much
        // memory a short frame can claim.
        items.assign(n, T{});
        for (auto& item : items) {
            if (!ok) return;
            each(*this, item);
        }
    }

  private:
    void Raw(void* p, std::size_t n) {
        if (!ok) return;
        // At position 5 of an 8-byte frame only 3 bytes remain, so a 4-byte read fails and the
        // position stays at 5.
        if (in_.size() - pos_ < n) return Fail("truncated frame");
        std::memcpy(p, in_.data() + pos_, n);
        pos_ += n;
    }
    std::string_view in_;
    std::size_t pos_ = 0;
};

// A is the Writer or the Reader, here and in the Fields overloads.
template <class A>
void Player(A& a, PlayerInfo& p) {
    a.I32(p.actor);
    a.Str(p.nickname, kMaxNicknameBytes, true);
}

// One field list per message kind.
template <class A>
void Fields(A& a, Hello& m) {
    // The order and types of these calls are the byte layout. Changing them in any list breaks
    // exchange with a peer built from the old list, and only a different kProtocolVersion lets
    // Decode refuse such a peer by its version.
    a.Str(m.roomType, kMaxNameBytes, true);
    a.Str(m.gameVersion, kMaxNameBytes, true);
    a.Str(m.nickname, kMaxNicknameBytes, true);
}
// With no fields, the whole frame is the two header bytes; the kind alone carries the meaning.
template <class A>
void Fields(A&, JoinRandom&) {}
template <class A>
void Fields(A& a, CreateRoom& m) {
    a.Str(m.name, kMaxNameBytes, true);
    a.U8(m.maxPlayers);
    a.Bool(m.isOpen);
    a.Bool(m.isVisible);
}
template <class A>
void Fields(A& a, JoinRoom& m) {
    a.Str(m.name, kMaxNameBytes, true);
}
template <class A>
void Fields(A&, LeaveRoom&) {}
template <class A>
void Fields(A&, JoinLobby&) {}
template <class A>
void Fields(A&, LeaveLobby&) {}
template <class A>
void Fields(A& a, SetRoomFlags& m) {
    a.Bool(m.isOpen);
    a.Bool(m.isVisible);
}
template <class A>
void Fields(A& a, RpcCall& m) {
    a.Enum(m.target, ValidTarget);
    a.I32(m.viewId);
    a.Str(m.method, kMaxNameBytes, true);
    a.Args(m.args);
}
template <class A>
void Fields(A& a, Welcome& m) {
    a.I32(m.connectionId);
    a.Str(m.nickname, kMaxNicknameBytes, true);
    a.Str(m.nodeName, kMaxNameBytes, true);
}
// Free text rather than a name: control characters such as line breaks are allowed, and the limit
// is four times longer.
template <class A>
void Fields(A& a, Refused& m) {
    a.Str(m.reason, kMaxNameBytes * 4, false);
}
template <class A>
void Fields(A& a, JoinedRoom& m) {
    a.Str(m.name, kMaxNameBytes, true);
    a.U8(m.maxPlayers);
    a.Bool(m.isOpen);
    a.Bool(m.isVisible);
    a.Bool(m.created);
    a.I32(m.localActor);
    a.I32(m.masterActor);
    a.List(m.players, kMaxPlayersPerMessage, [](A& aa, PlayerInfo& p) { Player(aa, p); });
}
template <class A>
void Fields(A& a, OperationFailed& m) {
    a.Enum(m.operation, ValidOperation);
    a.Enum(m.code, ValidFailure);
    a.Str(m.message, kMaxNameBytes * 4, false);
}
template <class A>
void Fields(A&, LeftRoom&) {}
template <class A>
void Fields(A&, JoinedLobby&) {}
template <class A>
void Fields(A&, LeftLobby&) {}
template <class A>
void Fields(A& a, PlayerEntered& m) {
    Player(a, m.player);
}
template <class A>
void Fields(A& a, PlayerLeft& m) {
    a.I32(m.actor);
    a.I32(m.masterActor);
}
template <class A>
void Fields(A& a, RoomUpdate& m) {
    a.Bool(m.isOpen);
    a.Bool(m.isVisible);
    a.I32(m.masterActor);
}
template <class A>
void Fields(A& a, RoomList& m) {
    a.Bool(m.full);
    // An entry takes its name plus six bytes, so a room called "abc" needs 9. The entry limit
    // applies in addition to the frame size limit.
    a.List(m.entries, kMaxRoomListEntries, [](A& aa, RoomListEntry& e) {
        aa.Str(e.name, kMaxNameBytes, true);
        aa.U8(e.playerCount);
        aa.U8(e.maxPlayers);
        aa.Bool(e.isOpen);
        aa.Bool(e.removed);
    });
}
// Laid out like RpcCall, except that the sender's actor number comes first and there is no target.
template <class A>
void Fields(A& a, RpcDelivery& m) {
    a.I32(m.sender);
    a.I32(m.viewId);
    a.Str(m.method, kMaxNameBytes, true);
    a.Args(m.args);
}
template <class A>
void Fields(A& a, Redirect& m) {
    a.Enum(m.operation, ValidOperation);
    a.Str(m.host, kMaxNameBytes * 4, true);
    a.U16(m.port);
    a.Str(m.roomName, kMaxNameBytes, true);
}

// The variant's alternatives in the order of MessageKind values.
constexpr MessageKind kKinds[] = {
    MessageKind::Hello,           MessageKind::JoinRandom,    MessageKind::CreateRoom,
    MessageKind::JoinRoom,        MessageKind::LeaveRoom,     MessageKind::JoinLobby,
    MessageKind::LeaveLobby,      MessageKind::SetRoomFlags,  MessageKind::RpcCall,
    MessageKind::Welcome,         MessageKind::Refused,       MessageKind::JoinedRoom,
    MessageKind::OperationFailed, MessageKind::LeftRoom,      MessageKind::JoinedLobby,
    MessageKind::LeftLobby,       MessageKind::PlayerEntered, MessageKind::PlayerLeft,
    MessageKind::RoomUpdate,      MessageKind::RoomList,      MessageKind::RpcDelivery,
    MessageKind::Redirect,
};
// Compares only the counts. Two swapped entries would still compile, and messages would then be
// sent and read under the wrong kind.
static_assert(std::size(kKinds) == std::variant_size_v<Message>);

// Walks kKinds until the kind matches, then reads the alternative at the same index: JoinRoom
// matches at I = 3. True means the kind is known, even if its fields were bad; the caller learns
// that from r.ok.
template <std::size_t I = 0>
bool DecodeAs(MessageKind kind, Reader& r, std::optional<Message>& out) {
    // Ends the recursion at compile time, since variant_alternative_t past the last index would
    // not compile.
    if constexpr (I == std::variant_size_v<Message>) {
        return false;
    } else {
        if (kKinds[I] != kind) return DecodeAs<I + 1>(kind, r, out);
        std::variant_alternative_t<I, Message> m{};
        Fields(r, m);
        if (r.ok) out = std::move(m);
        return true;
    }
}

}  // namespace

// Whatever is neither string nor int counts as a float, so a new argument type needs its own test
// here as well as cases in Writer::Args and Reader::Args.
ArgType TypeOf(const RpcArg& arg) {
    if (std::holds_alternative<std::string>(arg)) return ArgType::String;
    if (std::holds_alternative<std::int32_t>(arg)) return ArgType::Int;
    return ArgType::Float;
}

const char* ArgTypeName(ArgType type) {
    switch (type) {
        case ArgType::String:
            return "string";
        case ArgType::Int:
            return "int";
        case ArgType::Float:
            return "float";
    }
    return "?";
}

// Relies on kKinds being in the variant's order.
MessageKind KindOf(const Message& message) { return kKinds[message.index()]; }

// Kind values are split by sender: 63 would still be a client's, 64 a server's. Both the size
// limit and the direction check follow from this, so a new kind must be numbered on the right
// side.
bool IsClientKind(MessageKind kind) { return static_cast<std::uint8_t>(kind) < 64; }

const char* KindName(MessageKind kind) {
    switch (kind) {
        case MessageKind::Hello:
            return "Hello";
        case MessageKind::JoinRandom:
            return "JoinRandom";
        case MessageKind::CreateRoom:
            return "CreateRoom";
        case MessageKind::JoinRoom:
            return "JoinRoom";
        case MessageKind::LeaveRoom:
            return "LeaveRoom";
        case MessageKind::JoinLobby:
            return "JoinLobby";
        case MessageKind::LeaveLobby:
            return "LeaveLobby";
        case MessageKind::SetRoomFlags:
            return "SetRoomFlags";
        case MessageKind::RpcCall:
            return "RpcCall";
        case MessageKind::Welcome:
            return "Welcome";
        case MessageKind::Refused:
            return "Refused";
        case MessageKind::JoinedRoom:
            return "JoinedRoom";
        case MessageKind::OperationFailed:
            return "OperationFailed";
        case MessageKind::LeftRoom:
            return "LeftRoom";
        case MessageKind::JoinedLobby:
            return "JoinedLobby";
        case MessageKind::LeftLobby:
            return "LeftLobby";
        case MessageKind::PlayerEntered:
            return "PlayerEntered";
        case MessageKind::PlayerLeft:
            return "PlayerLeft";
        case MessageKind::RoomUpdate:
            return "RoomUpdate";
        case MessageKind::RoomList:
            return "RoomList";
        case MessageKind::RpcDelivery:
            return "RpcDelivery";
        case MessageKind::Redirect:
            return "Redirect";
    }
    // Reached for a value without an enumerator, which a cast from a raw byte can produce.
    return "unknown";
}

// Returns nullopt when a string, argument count or list breaks its limit, or when the finished
// frame is too large for its sender's side.
std::optional<std::string> Encode(const Message& message) {
    Writer w;
    std::uint8_t version = kProtocolVersion;
    auto kind = static_cast<std::uint8_t>(KindOf(message));
    w.U8(version);
    w.U8(kind);
    // The cast is needed because Fields takes mutable references for the Reader's sake; the Writer
    // only reads through them.
    std::visit([&w](const auto& m) { Fields(w, const_cast<std::remove_cvref_t<decltype(m)>&>(m)); }, message);
    const std::size_t limit = IsClientKind(KindOf(message)) ? kMaxClientFrameBytes : kMaxServerFrameBytes;
    if (!w.ok || w.out.size() > limit) return std::nullopt;
    return std::move(w.out);
}

// On success `message` is set; otherwise it is empty and `error` says why. The checks run from the
// outside in: size, header, version, direction, kind, fields, end of frame.
DecodeResult Decode(std::string_view frame, Direction direction) {
    DecodeResult result;
    const std::size_t limit =
        direction == Direction::FromClient ? kMaxClientFrameBytes : kMaxServerFrameBytes;
    if (frame.size() > limit) {
        result.error = "frame too large";
        return result;
    }
    Reader r(frame);
    std::uint8_t version = 0;
    std::uint8_t rawKind = 0;
    r.U8(version);
    r.U8(rawKind);
    if (!r.ok) {
        result.error = "truncated frame";
        return result;
    }
    // Checked before the kind, because another version may number its kinds or lay out its fields
    // differently.
    if (version != kProtocolVersion) {
        result.error = "unsupported protocol version " + std::to_string(version);
        return result;
    }
    const auto kind = static_cast<MessageKind>(rawKind);
    const bool fromClient = IsClientKind(kind);
    // Refuses a kind that belongs to the other side before any of its fields are read.
    if (fromClient != (direction == Direction::FromClient)) {
        result.error = "unexpected message kind " + std::to_string(rawKind);
        return result;
    }
    if (!DecodeAs(kind, r, result.message)) {
        result.error = "unknown message kind " + std::to_string(rawKind);
        return result;
    }
    if (!r.ok) {
        result.message.reset();
        result.error = r.error;
        return result;
    }
    // The fields must use up the frame exactly: a LeaveRoom frame of three bytes is refused, since
    // its two header bytes are all it may have.
    if (!r.AtEnd()) {
        result.message.reset();
        result.error = "trailing bytes";
    }
    return result;
}

// Decodes each sequence to its code point and checks the value. C3 A9 gives (3 << 6) | 0x29 = 0xE9
// and passes; C0 80 gives 0, which fits in one byte, and is refused.
bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Guards the reads below: a three-byte lead with only one byte after it ends here.
        if (i + extra >= text.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are refused.
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += extra + 1;
    }
    return true;
}

// Refuses only ASCII control characters. Bytes from 0x80 up pass, so accented and non-Latin names
// are accepted, and so is an empty name.
bool IsPrintableName(std::string_view text) {
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

}  // namespace platform::net
