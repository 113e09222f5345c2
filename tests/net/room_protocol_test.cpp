/*
 * Checks the binary format of room messages from both ends: what Encode writes, Decode must read
 * back, and a damaged or disallowed frame must give an error text instead of a message. Samples
 * feeds the round trip and the truncation test, with DirectionOf telling Decode which side sent
 * each one. Bytes and U16 build frames by hand for the faults Encode would not write. Such a frame
 * is a version byte, a kind byte and then the fields, with each string behind a 16-bit length.
 */
#include "net/wire/room_protocol.h"

#include <gtest/gtest.h>

#include <set>

namespace net = platform::net;

namespace {

// One sample of every message kind, with values that would show a swapped or dropped field.
std::vector<net::Message> Samples() {
    // A new message kind needs an entry here: the round trip test counts the kinds it saw against
    // the size of the variant. The remote call carries a string, an integer and a float, so that
    // each argument type passes through the codec.
    return {
        net::Hello{"bubbles", "1.0", "Jörg"},
        net::JoinRandom{},
        net::CreateRoom{"Room 1234", 2, true, false},
        net::JoinRoom{"Room 1234"},
        net::LeaveRoom{},
        net::JoinLobby{},
        net::LeaveLobby{},
        net::SetRoomFlags{false, true},
        net::RpcCall{net::RpcTarget::MasterClient,
                     7,
                     "GenerateClientGrid",
                     {std::string("0:0=1;0:1=3;"), std::int32_t{-5}, 2.5f}},
        net::Welcome{42, "Guest", "node-a"},
        net::Refused{"server full"},
        net::JoinedRoom{"Room 1234", 2, false, true, true, 2, 1, {{1, "Ann"}, {2, "Bob"}}},
        net::OperationFailed{net::RoomOperation::CreateRoom, net::FailureCode::RoomExists, "room name taken"},
        net::LeftRoom{},
        net::JoinedLobby{},
        net::LeftLobby{},
        net::PlayerEntered{{3, "Cleo"}},
        net::PlayerLeft{1, 2},
        net::RoomUpdate{false, false, 2},
        net::RoomList{true, {{"a", 1, 2, true, false}, {"b", 2, 2, false, true}}},
        net::RpcDelivery{2, 7, "TryTapBubble", {1.25f, -3.5f}},
        net::Redirect{net::RoomOperation::JoinRandom, "10.0.0.7", 7351, "Room 77"},
    };
}

// Decode refuses a kind that comes from the wrong side, so the direction has to follow from the
// message itself.
net::Direction DirectionOf(const net::Message& m) {
    return net::IsClientKind(net::KindOf(m)) ? net::Direction::FromClient : net::Direction::FromServer;
}

// Takes ints so that values above 127, such as 0xC3, can stand in the braces without a narrowing
// error. Appending one by one keeps zero bytes, at which a string built from a plain literal would
// end.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

// Low byte first: 7 becomes 07 00, and 300 becomes 44 and 1, since 300 = 1 * 256 + 44. Values
// above 65535 do not fit.
std::string U16(std::size_t n) { return Bytes({static_cast<int>(n & 0xFF), static_cast<int>(n >> 8)}); }

}  // namespace

TEST(RoomProtocol, EveryKindRoundTripsByteForByte) {
    std::set<net::MessageKind> kinds;
    for (const auto& sample : Samples()) {
        // Messages are compared through their frames: a field that Decode loses or swaps makes the
        // second frame differ from the first.
        const auto frame = net::Encode(sample);
        ASSERT_TRUE(frame) << net::KindName(net::KindOf(sample));
        const auto decoded = net::Decode(*frame, DirectionOf(sample));
        ASSERT_TRUE(decoded.message) << net::KindName(net::KindOf(sample)) << ": " << decoded.error;
        EXPECT_EQ(net::KindOf(*decoded.message), net::KindOf(sample));
        EXPECT_EQ(net::Encode(*decoded.message), frame) << net::KindName(net::KindOf(sample));
        kinds.insert(net::KindOf(sample));
    }
    // A set counts each kind once, so two samples of one kind cannot hide a missing one.
    EXPECT_EQ(kinds.size(), std::variant_size_v<net::Message>);
}

TEST(RoomProtocol, DecodedRemoteCallKeepsArgumentTypesAndValues) {
    const net::Message call = net::RpcCall{
        net::RpcTarget::Others, 3, "SendProfile", {std::string("{\"Name\":\"Ann\"}"), std::int32_t{7}, 0.5f}};
    const auto decoded = net::Decode(*net::Encode(call), net::Direction::FromClient);
    ASSERT_TRUE(decoded.message);
    const auto& m = std::get<net::RpcCall>(*decoded.message);
    EXPECT_EQ(m.target, net::RpcTarget::Others);
    EXPECT_EQ(m.viewId, 3);
    ASSERT_EQ(m.args.size(), 3u);
    // std::get throws when the variant holds another type, so these lines check the type as well
    // as the value. 0.5 is exact in binary, which makes plain equality right for the float.
    EXPECT_EQ(std::get<std::string>(m.args[0]), "{\"Name\":\"Ann\"}");
    EXPECT_EQ(std::get<std::int32_t>(m.args[1]), 7);
    EXPECT_EQ(std::get<float>(m.args[2]), 0.5f);
}

TEST(RoomProtocol, EveryTruncationIsRefused) {
    for (const auto& sample : Samples()) {
        const auto frame = *net::Encode(sample);
        // Every length from 0 to one byte short of the whole is tried, so no beginning of a frame
        // may pass as a complete message.
        for (std::size_t len = 0; len < frame.size(); ++len) {
            const auto decoded = net::Decode(std::string_view(frame).substr(0, len), DirectionOf(sample));
            EXPECT_FALSE(decoded.message) << net::KindName(net::KindOf(sample)) << " cut to " << len;
            EXPECT_FALSE(decoded.error.empty());
        }
    }
}

TEST(RoomProtocol, MalformedFramesAreRefused) {
    // The right version byte leads the hand-built frames, so that Decode gets past it to the fault
    // each case is about.
    const std::string v = Bytes({net::kProtocolVersion});
    struct Case {
        const char* what;
        std::string frame;
        net::Direction direction;
    };
    const std::string hello = *net::Encode(net::Hello{"bubbles", "1", "Ann"});
    // The length of 2 is correct; only the content is wrong. 0xC3 opens a two-byte sequence, and
    // 0x28 is not a continuation byte.
    std::string badUtf8 = v + Bytes({1}) + U16(7) + "bubbles" + U16(1) + "1" + U16(2) + Bytes({0xC3, 0x28});
    // A newline inside a name is valid UTF-8 with a correct length, so only the rule against
    // control characters can refuse it.
    std::string controlInName =
        v + Bytes({1}) + U16(7) + "bubbles" + U16(1) + "1" + U16(3) + Bytes({'A', 0x0A, 'B'});
    std::string longName =
        v + Bytes({4}) + U16(net::kMaxNameBytes + 1) + std::string(net::kMaxNameBytes + 1, 'r');
    // RpcCall: target, view id, method "M", one argument.
    const std::string callHead = v + Bytes({9, 0, 1, 0, 0, 0}) + U16(1) + "M";
    // After callHead come the argument count and, for each argument, a type byte and its value.
    // Bytes({1, 1}) + U16(10) + "abc" thus announces one string of 10 bytes and delivers 3. The
    // oversized frame adds kMaxClientFrameBytes of filler, so it exceeds the limit whatever the
    // parts before it measure.
    const std::vector<Case> cases = {
        {"empty frame", "", net::Direction::FromClient},
        {"unknown kind", v + Bytes({50}), net::Direction::FromClient},
        {"unknown server kind", v + Bytes({200}), net::Direction::FromServer},
        {"server kind sent by a client", *net::Encode(net::LeftRoom{}), net::Direction::FromClient},
        {"client kind sent by the server", *net::Encode(net::LeaveRoom{}), net::Direction::FromServer},
        {"other protocol version", Bytes({net::kProtocolVersion + 1, 5}), net::Direction::FromClient},
        {"trailing bytes", hello + "x", net::Direction::FromClient},
        {"boolean neither 0 nor 1", v + Bytes({8, 2, 1}), net::Direction::FromClient},
        {"unknown call target", v + Bytes({9, 3, 1, 0, 0, 0}) + U16(1) + "M" + Bytes({0}),
         net::Direction::FromClient},
        {"unknown argument type", callHead + Bytes({1, 9, 0, 0, 0, 0}), net::Direction::FromClient},
        {"too many arguments", callHead + Bytes({static_cast<int>(net::kMaxRpcArgs + 1)}),
         net::Direction::FromClient},
        {"string argument longer than its frame", callHead + Bytes({1, 1}) + U16(10) + "abc",
         net::Direction::FromClient},
        {"string not UTF-8", badUtf8, net::Direction::FromClient},
        {"control character in a nickname", controlInName, net::Direction::FromClient},
        {"room name over the limit", longName, net::Direction::FromClient},
        {"client frame over the size limit",
         callHead + Bytes({1, 1}) + U16(net::kMaxStringBytes) + std::string(net::kMaxStringBytes, 'a') +
             std::string(net::kMaxClientFrameBytes, 'p'),
         net::Direction::FromClient},
        {"bad failure code", v + Bytes({67, 1, 99}) + U16(0), net::Direction::FromServer},
    };
    for (const auto& c : cases) {
        const auto decoded = net::Decode(c.frame, c.direction);
        EXPECT_FALSE(decoded.message) << c.what;
        EXPECT_FALSE(decoded.error.empty()) << c.what;
    }
}

TEST(RoomProtocol, EncodeRefusesWhatThePeerWouldRefuse) {
    // The limits hold for the sender too, so a bad message yields no frame at all. The length and
    // count cases go exactly one past their limit.
    const std::vector<std::pair<const char*, net::Message>> cases = {
        {"string argument over the limit",
         net::RpcCall{net::RpcTarget::All, 1, "M", {std::string(net::kMaxStringBytes + 1, 'a')}}},
        {"too many arguments",
         net::RpcCall{net::RpcTarget::All, 1, "M", std::vector<net::RpcArg>(net::kMaxRpcArgs + 1, 1)}},
        {"nickname over the limit", net::Hello{"bubbles", "1", std::string(net::kMaxNicknameBytes + 1, 'n')}},
        {"room name with a newline", net::CreateRoom{"a\nb", 2, true, true}},
        {"invalid UTF-8", net::JoinRoom{std::string("\xff\xfe")}},
    };
    for (const auto& [what, m] : cases) EXPECT_FALSE(net::Encode(m)) << what;
}

TEST(RoomProtocol, Utf8CheckRefusesOverlongAndSurrogateForms) {
    // The accepted text mixes sequences of one, two, three and four bytes.
    EXPECT_TRUE(net::IsValidUtf8("Grüße, 世界 🎈"));
    // 0xC0 contributes only zero bits and 0xAF the bits 0x2F, which is '/' in two bytes where one
    // is enough. The next two would decode to U+D800 and U+110000.
    EXPECT_FALSE(net::IsValidUtf8("\xC0\xAF"));          // overlong '/'
    EXPECT_FALSE(net::IsValidUtf8("\xED\xA0\x80"));      // surrogate
    EXPECT_FALSE(net::IsValidUtf8("\xF4\x90\x80\x80"));  // past U+10FFFF
    EXPECT_FALSE(net::IsValidUtf8("ab\xE2\x82"));        // cut in the middle
}
