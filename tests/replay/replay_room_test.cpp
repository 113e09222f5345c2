// An online match's part of a replay: the room service's events and the game's sends as JSON entries,
// in the file, and played back in the socket's place.
#include "match/replay/replay_room.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "match/replay/replay_file.h"
#include "match/replay/replay_room_player.h"
#include "match/replay/replay_room_recorder.h"
#include "net/room_service.h"
#include "platform/world.h"

namespace {

namespace net = platform::net;
using bubbles::ReplayMessage;
using bubbles::ReplaySend;
using platform::RoomLinkEvent;
using platform::RoomSend;

// The event's reason stays at its default here. Only a Closed event, built by hand in the first
// test, fills it in.
ReplayMessage Received(std::uint64_t frame, net::Message m) {
    ReplayMessage r;
    r.frame = frame;
    r.event.kind = RoomLinkEvent::Kind::Message;
    r.event.message = std::move(m);
    return r;
}

// The last field is the reason, which the Close send in the cases below uses. A message send
// leaves it empty.
ReplaySend Sent(std::uint64_t frame, net::Message m) {
    return {frame, {RoomSend::Kind::Message, std::move(m), {}}};
}

// dump() without arguments gives compact text, and ordered_json keeps keys in the order they were
// written. Equal entries therefore give equal strings, which is what lets the tests compare
// entries as text.
std::string Text(const nlohmann::ordered_json& j) { return j.dump(); }

// Each event is written, read back and written again. Equal text shows that reading and writing
// agree with each other, and the encoded message is compared as well, because a value lost on the
// way into the text would look the same in both texts.
TEST(ReplayRoomEntries, EveryEventTheServiceHandlesComesBackFromItsEntry) {
    ReplayMessage opened;
    opened.frame = 1;
    opened.event.kind = RoomLinkEvent::Kind::Opened;
    ReplayMessage closed;
    closed.frame = 9;
    closed.event.kind = RoomLinkEvent::Kind::Closed;
    closed.event.reason = "server restarting";
    // The literal checks after the loop pick entries by position: 10 is PlayerLeft, 13 the first
    // TryTapBubble, 16 the one with infinity. A new case belongs at the end, or those indexes must
    // move with it.
    const std::vector<ReplayMessage> cases = {
        opened,
        closed,
        Received(2, net::Welcome{17, "Ann", "node-a"}),
        Received(2, net::Refused{"too many connections"}),
        Received(3, net::JoinedRoom{"Room 4821", 2, false, true, true, 1, 1, {{1, "Ann"}, {2, "Bo"}}}),
        Received(
            3, net::OperationFailed{net::RoomOperation::JoinRandom, net::FailureCode::NoMatchFound, "none"}),
        Received(4, net::LeftRoom{}),
        Received(4, net::JoinedLobby{}),
        Received(4, net::LeftLobby{}),
        Received(5, net::PlayerEntered{{2, "Bo"}}),
        Received(6, net::PlayerLeft{2, 1}),
        Received(6, net::RoomUpdate{false, false, 2}),
        Received(7, net::RoomList{true, {{"Room 1", 1, 2, true, false}, {"Room 2", 0, 2, false, true}}}),
        Received(8, net::RpcDelivery{2, 2, "TryTapBubble", {1.5f, -2.25f}}),
        Received(8, net::RpcDelivery{1, 3, "SendProfile", {std::string("{\"_name\":\"Ann\"}")}}),
        Received(8, net::RpcDelivery{0, 0, "PlayerAway", {std::int32_t{2}, std::int32_t{60}}}),
        // Floats that JSON has no number for, and one whose decimal text is long: each comes back exact.
        Received(
            8, net::RpcDelivery{2, 2, "TryTapBubble", {std::numeric_limits<float>::infinity(), 0.1f, 3.0f}}),
    };
    for (const ReplayMessage& m : cases) {
        const std::string text = Text(bubbles::MessageToJson(m));
        ReplayMessage back;
        // Parsing the dumped text, rather than handing over the JSON value itself, gives the
        // reader what it would get from a file, where a number's type is known only from how it is
        // spelled.
        ASSERT_TRUE(bubbles::JsonToMessage(nlohmann::json::parse(text), back)) << text;
        EXPECT_EQ(Text(bubbles::MessageToJson(back)), text);
        EXPECT_EQ(back.frame, m.frame);
        EXPECT_EQ(back.event.kind, m.event.kind);
        // Opened and Closed events carry no message, so the optional must be tested before it is
        // dereferenced.
        if (m.event.message) {
            EXPECT_EQ(net::Encode(*back.event.message), net::Encode(*m.event.message)) << text;
        }
    }
    // The entries as docs/REPLAYS.md shows them.
    EXPECT_EQ(Text(bubbles::MessageToJson(cases[13])), R"([8,"rpc",2,2,"TryTapBubble",[1.5,-2.25]])");
    EXPECT_EQ(Text(bubbles::MessageToJson(cases[10])), R"([6,"gone",2,1])");
    // Infinity becomes an object, since a JSON number cannot hold it. 0.1f is written in its short
    // form rather than as the digits of the nearest double, and 3.0 keeps its decimal point, which
    // tells a float argument from an int32 such as PlayerAway's 2.
    EXPECT_EQ(Text(bubbles::MessageToJson(cases[16])),
              R"([8,"rpc",2,2,"TryTapBubble",[{"float":"inf"},0.1,3.0]])");

    // NaN is unequal even to itself, so it is read on its own and tested with isnan instead of by
    // comparison.
    ReplayMessage nan;
    ASSERT_TRUE(bubbles::JsonToMessage(nlohmann::json::parse(R"([1,"rpc",2,2,"M",[{"float":"nan"}]])"), nan));
    EXPECT_TRUE(std::isnan(std::get<float>(std::get<net::RpcDelivery>(*nan.event.message).args[0])));
}

// The same round trip for the other direction. Connect carries a Hello, Close carries only a
// reason, and the remaining sends wrap a protocol message.
TEST(ReplayRoomEntries, EverySendComesBackFromItsEntry) {
    // Entries 0 and 9 are looked up by position below, so new cases go at the end.
    const std::vector<ReplaySend> cases = {
        {1, {RoomSend::Kind::Connect, net::Hello{"bubbles", "1.4.0", "Ann"}, {}}},
        {2, {RoomSend::Kind::Close, std::nullopt, "disconnected by client"}},
        Sent(3, net::JoinRandom{}),
        Sent(3, net::CreateRoom{"Room 1", 2, true, false}),
        Sent(3, net::JoinRoom{"rejoin:abc"}),
        Sent(4, net::LeaveRoom{}),
        Sent(4, net::JoinLobby{}),
        Sent(4, net::LeaveLobby{}),
        Sent(5, net::SetRoomFlags{false, false}),
        Sent(6, net::RpcCall{net::RpcTarget::All, 2, "TryTapBubble", {0.25f, 4.0f}}),
        Sent(6, net::RpcCall{net::RpcTarget::Others, 4, "SetEnemyScore", {std::int32_t{120}}}),
        Sent(6, net::RpcCall{net::RpcTarget::MasterClient, 1, "ReadyGenerateOnClient", {}}),
    };
    for (const ReplaySend& s : cases) {
        const std::string text = Text(bubbles::SendToJson(s));
        ReplaySend back;
        ASSERT_TRUE(bubbles::JsonToSend(nlohmann::json::parse(text), back)) << text;
        EXPECT_EQ(Text(bubbles::SendToJson(back)), text);
    }
    // A call names its target by a word, here "all", where a received rpc has a number in that
    // place. The view id and the method name follow.
    EXPECT_EQ(Text(bubbles::SendToJson(cases[9])), R"([6,"call","all",2,"TryTapBubble",[0.25,4.0]])");
    EXPECT_EQ(Text(bubbles::SendToJson(cases[0])), R"([1,"connect","bubbles","1.4.0","Ann"])");
}

// Every text here is valid JSON, because parse throws on bad syntax before the reader is reached.
// What is refused is the shape or range of an entry, and the refusal is a false return rather than
// an exception.
TEST(ReplayRoomEntries, MalformedEntriesAreRefused) {
    // The numeric cases sit where a careless cast would quietly give a plausible value: 4294967296
    // is 2^32 and would wrap to 0 in 32 bits, 18446744073709551615 is 2^64-1 and would turn into
    // -1 when signed, and a room size of 300 would become 44 in a byte.
    const char* const messages[] = {
        R"([1])",                                           // no kind
        R"(["1","left"])",                                  // frame not a number
        R"([1,"call","all",2,"M",[]])",                     // a send among the received
        R"([1,"rpc",2,2,"M"])",                             // no arguments
        R"([1,"rpc",2,2,"M",[true]])",                      // an argument of no protocol type
        R"([1,"rpc",2,2,"M",[{"float":"big"}]])",           // no such float
        R"([1,"rpc",2,2,"M",[4294967296]])",                // beyond 32 bits
        R"([1,"rpc",2,2,"M",[18446744073709551615]])",      // beyond a signed 64-bit number
        R"([1,"gone",18446744073709551615,1])",             // an actor beyond 32 bits
        R"([1,"gone",2])",                                  // a field missing
        R"([1,"joined","R",300,true,true,false,1,1,[]])",   // a room size beyond a byte
        R"([1,"joined","R",2,true,true,false,1,1,[[1]]])",  // a player without a name
        R"([1,"failed","joinLobby",1,"x"])",                // no such operation
        R"([1,"closed"])",                                  // no reason
        R"([1,"hello"])",                                   // unknown
    };
    for (const char* text : messages) {
        ReplayMessage m;
        EXPECT_FALSE(bubbles::JsonToMessage(nlohmann::json::parse(text), m)) << text;
    }
    // Each direction has its own reader with its own kinds: "rpc" is only ever received and "call"
    // only sent, so a list put in the other's place fails on its first such entry.
    const char* const sends[] = {
        R"([1,"rpc",2,2,"M",[]])",            // a received message among the sent
        R"([1,"call","everyone",2,"M",[]])",  // no such target
        R"([1,"connect","bubbles","1"])",     // the hello's nickname missing
        R"([1,"flags",true])",                // a flag missing
    };
    for (const char* text : sends) {
        ReplaySend s;
        EXPECT_FALSE(bubbles::JsonToSend(nlohmann::json::parse(text), s)) << text;
    }
}

// A small consistent match that the tests below bend or play. Its numbers depend on each other:
// the messages at frames 1 and 40 are in ascending order and within the 600 frames, and the edits
// in the file test break exactly these relations.
bubbles::Replay OnlineReplay() {
    bubbles::Replay r;
    r.gameVersion = "1.0";
    r.matchId = std::string(32, 'a');
    r.mode = "online";
    r.scene = "OnlineGame";
    r.seed = 5;
    r.score = 40;
    r.finishedAt = "2027-01-02T10:00:00Z";
    r.digest = std::string(64, '0');
    r.frames = 600;
    bubbles::ReplayRoom room;
    room.state.state = platform::ClientState::Joined;
    room.state.nickName = "Ann";
    // Ann is actor 1 and flagged as local, which must agree with localActor below. Bo is actor 2,
    // the sender of the taps in the playback test.
    room.state.room = {"Room 4821", 2, false, false, 1, {{1, "Ann", true}, {2, "Bo", false}}};
    room.state.localActor = 1;
    r.room = room;
    r.messages = {Received(1, net::RpcDelivery{2, 1, "ReadyGenerateOnClient", {}}),
                  Received(40, net::RpcDelivery{1, 2, "TryTapBubble", {1.5f, 2.0f}})};
    r.sent = {Sent(1, net::RpcCall{net::RpcTarget::All, 2, "TryTapBubble", {1.5f, 2.0f}})};
    return r;
}

// ParseReplay returns an empty string on success and the reason otherwise. Writing the parsed
// replay again must give the same text, which covers fields that are not checked one by one here.
TEST(ReplayFileOnline, TheRoomAndItsTrafficSurviveTheFile) {
    const bubbles::Replay r = OnlineReplay();
    const std::string text = bubbles::ReplayToText(r);
    bubbles::Replay back;
    ASSERT_EQ(bubbles::ParseReplay(text, back), "");
    EXPECT_EQ(bubbles::ReplayToText(back), text);
    ASSERT_TRUE(back.room);
    EXPECT_EQ(back.room->state.state, platform::ClientState::Joined);
    EXPECT_EQ(back.room->state.room.Name, "Room 4821");
    ASSERT_EQ(back.room->state.room.Players.size(), 2u);
    EXPECT_TRUE(back.room->state.room.Players[0].IsLocal);
    EXPECT_FALSE(back.room->state.room.Players[1].IsLocal);
    EXPECT_EQ(back.messages.size(), 2u);
    EXPECT_EQ(back.sent.size(), 1u);

    // What does not fit the match is refused.
    const std::vector<std::pair<const char*, std::function<void(nlohmann::json&)>>> edits = {
        {"a room in another mode",
         [](nlohmann::json& j) {
             // Mode and scene change together so that they still fit each other, leaving the room
             // and its traffic as what does not belong.
             j["mode"] = "tap";
             j["scene"] = "TapGame";
         }},
        {"messages out of order", [](nlohmann::json& j) { std::swap(j["messages"][0], j["messages"][1]); }},
        {"a message after the match", [](nlohmann::json& j) { j["messages"][1][0] = 601; }},
        {"a send at frame 0", [](nlohmann::json& j) { j["sent"][0][0] = 0; }},
        {"no sent list", [](nlohmann::json& j) { j.erase("sent"); }},
        {"a malformed message", [](nlohmann::json& j) { j["messages"][0][1] = "hello"; }},
        {"an unknown client state", [](nlohmann::json& j) { j["room"]["state"] = "Flying"; }},
    };
    // Each edit starts from a fresh parse of the good text, so edits do not pile up and a refusal
    // belongs to that edit alone. For example, 601 is one past the match's 600 frames, and a send
    // at 0 comes before the first frame, which is 1.
    for (const auto& [name, edit] : edits) {
        nlohmann::json j = nlohmann::json::parse(text);
        edit(j);
        bubbles::Replay refused;
        EXPECT_NE(bubbles::ParseReplay(j.dump(), refused), "") << name;
    }
}

// A room service fed by a player in the socket's place, with a recorder listening, over real frames.
class ReplayRoomPlayback : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::World::Reset();
        world.AddSystem(&service);
    }
    // The world was given the service's address, and the fixture destroys the service after this,
    // so it must be taken out first.
    void TearDown() override {
        service.SetTrafficSource(nullptr);
        world.RemoveSystem(&service);
        platform::World::Reset();
    }
    // Bound when the fixture is constructed, before SetUp resets the world, so it relies on Reset
    // keeping the same instance.
    platform::World& world = platform::World::Get();
    platform::RoomService service;
};

// Stores the world's own frame number. The test subtracts its base to get the match frame.
struct Heard : platform::IRoomServiceCallbacks {
    std::vector<std::pair<std::uint64_t, int>> left;  // frame, actor
    void OnPlayerLeftRoom(const platform::NetPlayer& p) override {
        left.emplace_back(platform::World::Get().frame(), p.ActorNumber);
    }
};

// The player hands recorded messages to the service, which calls the registered handlers and
// callbacks as it would for live traffic, while the recorder listens to the same service.
// Comparing what the recorder kept with the input closes the loop.
TEST_F(ReplayRoomPlayback, TheRecordingReachesTheGameAtItsFramesAndIsRecordedAgainWithoutSecrets) {
    const bubbles::Replay r = OnlineReplay();
    std::vector<ReplayMessage> messages = {
        Received(1, net::RpcDelivery{0, 0, "RejoinToken", {std::string("secret-token")}}),
        Received(2, net::RpcDelivery{2, 2, "TryTapBubble", {1.5f, 2.0f}}),
        Received(4, net::PlayerLeft{2, 1}),
    };
    bubbles::ReplayRoomPlayer player(messages, r.sent, r.frames);
    service.SetTrafficSource(&player);
    // The room must be in place before any message plays: Bo's name and the player count after he
    // leaves both come from this restored state.
    service.Restore(r.room->state);
    player.Begin();
    // Read right after Begin, with no frame run between, so the player, the recorder and the
    // checks all count match frames from the same point.
    const std::uint64_t base = world.frame();
    // The recorder asks the function for the current match frame. The set names the RPCs whose
    // string arguments are to be blanked.
    bubbles::ReplayRoomRecorder recorder(service, [&] { return world.frame() - base; }, {"RejoinToken"});

    std::vector<std::pair<std::uint64_t, float>> taps;
    std::string token;
    service.RegisterRpc(2, "TryTapBubble", {net::ArgType::Float, net::ArgType::Float},
                        [&](const std::vector<platform::RpcArg>& a, const platform::RpcInfo& info) {
                            // The message carries only actor number 2. The name is found through
                            // the restored player list.
                            EXPECT_EQ(info.Sender.NickName, "Bo");
                            taps.emplace_back(world.frame() - base, std::get<float>(a[0]));
                        });
    service.RegisterRpc(0, "RejoinToken", {net::ArgType::String},
                        [&](const std::vector<platform::RpcArg>& a, const platform::RpcInfo&) {
                            token = std::get<std::string>(a[0]);
                        });
    Heard heard;
    service.AddCallbackTarget(&heard);
    EXPECT_TRUE(service.IsMasterClient());

    // Five frames are enough to pass the last message, at frame 4. Done() is true afterwards
    // although the replay's length is 600, so it does not wait for the whole match to run.
    for (int i = 0; i < 5; ++i) world.RunFrame();
    EXPECT_EQ(token, "secret-token") << "the game hears the recording as it came";
    EXPECT_EQ(taps, (std::vector<std::pair<std::uint64_t, float>>{{2, 1.5f}}));
    ASSERT_EQ(heard.left.size(), 1u);
    EXPECT_EQ(heard.left[0].first - base, 4u);
    EXPECT_EQ(service.CurrentRoom()->PlayerCount(), 1);
    EXPECT_TRUE(player.Done());

    // Recorded again, the same entries, the token left out.
    ASSERT_EQ(recorder.messages.size(), 3u);
    // The entry itself stays, with its frame and method. Only the string is emptied, so the
    // expected list is changed in this one place, after playback has finished.
    messages[0] = Received(1, net::RpcDelivery{0, 0, "RejoinToken", {std::string()}});
    for (std::size_t i = 0; i < messages.size(); ++i)
        EXPECT_EQ(Text(bubbles::MessageToJson(recorder.messages[i])),
                  Text(bubbles::MessageToJson(messages[i])));
    // The listener is a local of this test while the service lives on in the fixture, so it is
    // removed before it goes out of scope.
    service.RemoveCallbackTarget(&heard);
}

// Rpc still reports success with the player attached, so the game runs as if it were connected.
// The player checks each send against the recorded list and describes the first mismatch in
// Divergence(), which is empty while the two agree.
TEST_F(ReplayRoomPlayback, WhatTheGameSendsGoesNowhereAndIsComparedWithTheRecording) {
    const bubbles::Replay r = OnlineReplay();
    bubbles::ReplayRoomPlayer player(r.messages, r.sent, r.frames);
    service.SetTrafficSource(&player);
    service.Restore(r.room->state);
    player.Begin();
    // The recorded send, in its frame (sent between frames, it is the next frame's): the course holds.
    ASSERT_TRUE(service.Rpc(2, "TryTapBubble", platform::RpcTarget::All, {1.5f, 2.0f}));
    EXPECT_EQ(player.Divergence(), "");
    // One the recording does not have.
    world.RunFrame();
    // One frame has run, so this send counts as frame 2. The recording's only send was at frame 1
    // and is already matched, hence "recorded nothing".
    ASSERT_TRUE(service.Rpc(2, "TryTapBubble", platform::RpcTarget::All, {9.0f, 9.0f}));
    EXPECT_NE(
        player.Divergence().find(R"(sent [2,"call","all",2,"TryTapBubble",[9.0,9.0]], recorded nothing)"),
        std::string::npos)
        << player.Divergence();
    // Leaving sends nowhere either; the socket never opened.
    EXPECT_TRUE(service.Disconnect());
    // No frame has run since the call, so the state is still the one between asking to leave and
    // being disconnected.
    EXPECT_EQ(service.NetworkClientState(), platform::ClientState::Disconnecting);
}

}  // namespace
