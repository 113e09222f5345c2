// End to end: real bubbles-server processes on loopback, real sockets, the game's client layer.
#include <gtest/gtest.h>

#include <thread>

#include "platform/world.h"
#include "room_client_fixture.h"

using namespace testing_support;
using platform::FailureCode;
using platform::RpcArg;
using platform::RpcTarget;
using platform::net::ArgType;

namespace {

// Gives the code the way TestClient writes it into its failure events, for building the expected
// line.
std::string Code(FailureCode c) { return std::to_string(static_cast<int>(c)); }

// GoogleTest makes a new fixture object for each test, so each one has its own server process,
// with no rooms or connections left from the test before.
class RoomServiceTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_GT(server.port(), 0) << "bubbles-server did not start"; }

    // A creates a room for two (after join random finds none), B joins it at random.
    void MeetInOneRoom(TestClient& a, TestClient& b) {
        // The second client has to be named Bob, because the last wait looks for that name. The
        // new server holds no room, so the first random join must fail; a room made earlier in the
        // same test could break that.
        ASSERT_TRUE(ConnectToMaster(a, server.port()));
        ASSERT_TRUE(ConnectToMaster(b, server.port()));
        ASSERT_TRUE(a.service.JoinRandomRoom());
        ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Count("JoinRandomFailed") == 1; }));
        // A limit of two makes the room full as soon as B is in, which the tests with a third
        // player build on.
        ASSERT_TRUE(a.service.CreateRoom("Room 1234", {.MaxPlayers = 2}));
        ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Saw("JoinedRoom"); }));
        ASSERT_TRUE(b.service.JoinRandomRoom());
        // Waits for both sides, since B may hear of its join before A hears of the newcomer. On
        // return both have seen the meeting.
        ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return b.Saw("JoinedRoom") && a.Saw("PlayerEntered:Bob"); }));
    }

    RoomServerProcess server;
};

TEST_F(RoomServiceTest, TwoPlayersMeetAtRandomAndTheCreatorIsMaster) {
    TestClient a("Ann"), b("Bob");
    MeetInOneRoom(a, b);
    // Comparing the whole list also shows what must not come: no PlayerEntered for the player
    // herself and, for Bob, neither CreatedRoom nor an event for Ann, who was there before him.
    EXPECT_EQ(a.events, (std::vector<std::string>{"Connected", "ConnectedToMaster",
                                                  "JoinRandomFailed:" + Code(FailureCode::NoMatchFound),
                                                  "CreatedRoom", "JoinedRoom", "PlayerEntered:Bob"}));
    EXPECT_EQ(b.events, (std::vector<std::string>{"Connected", "ConnectedToMaster", "JoinedRoom"}));
    for (auto* c : {&a, &b}) {
        // CurrentRoom is null outside a room, so this must stop the test before the lines that
        // follow the pointer.
        ASSERT_NE(c->service.CurrentRoom(), nullptr);
        EXPECT_EQ(c->service.CurrentRoom()->Name, "Room 1234");
        EXPECT_EQ(c->service.CurrentRoom()->PlayerCount(), 2);
        EXPECT_EQ(c->service.CurrentRoom()->MaxPlayers, 2);
    }
    EXPECT_TRUE(a.service.IsMasterClient());
    EXPECT_FALSE(b.service.IsMasterClient());
    EXPECT_EQ(b.service.LocalPlayer()->NickName, "Bob");
}

TEST_F(RoomServiceTest, WhenTheMasterLeavesTheOtherTakesOver) {
    TestClient a("Ann"), b("Bob");
    MeetInOneRoom(a, b);
    ASSERT_TRUE(a.service.LeaveRoom());
    // Both are pumped, as each waits for a different event from the same departure.
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a.Saw("LeftRoom") && b.Saw("MasterSwitched:Bob"); }));
    EXPECT_EQ(a.service.CurrentRoom(), nullptr);
    EXPECT_FALSE(a.service.IsMasterClient());
    // Back on the master server, free to look for another room.
    EXPECT_EQ(a.events.back(), "ConnectedToMaster");
    EXPECT_TRUE(a.service.IsConnectedAndReady());
    EXPECT_TRUE(b.service.IsMasterClient());
    // One of the two places is free again, which lets the random join below find this room.
    EXPECT_EQ(b.service.CurrentRoom()->PlayerCount(), 1);
    EXPECT_EQ(b.Count("PlayerLeft:Ann"), 1);

    // The room is open again: the next player at random lands in it, under the new master.
    TestClient c("Cleo");
    ASSERT_TRUE(ConnectToMaster(c, server.port()));
    ASSERT_TRUE(c.service.JoinRandomRoom());
    ASSERT_TRUE(PumpUntil({&b, &c}, [&] { return c.Saw("JoinedRoom") && b.Saw("PlayerEntered:Cleo"); }));
    EXPECT_EQ(c.service.CurrentRoom()->Name, "Room 1234");
    EXPECT_FALSE(c.service.IsMasterClient());
}

TEST_F(RoomServiceTest, CallsReachExactlyTheirTargetsInSendOrder) {
    TestClient a("Ann"), b("Bob");
    // Both register the same handlers before they meet, so no call can arrive unheard, and a call
    // that reaches the wrong player is recorded too.
    for (auto* c : {&a, &b}) {
        c->Listen("TryTapBubble", {ArgType::Float, ArgType::Float});
        c->Listen("SetEnemyScore", {ArgType::Int});
        c->Listen("GenerateClientGrid", {ArgType::String, ArgType::Int, ArgType::Int});
    }
    MeetInOneRoom(a, b);
    // Actor numbers are read after the meeting, because there is a local player with a number only
    // once the room is joined.
    const int actorA = a.service.LocalPlayer()->ActorNumber;
    const int actorB = b.service.LocalPlayer()->ActorNumber;

    // Ann (master) and Bob interleave: All reaches both, Others the other one, MasterClient Ann.
    const RpcTarget targets[] = {RpcTarget::All, RpcTarget::Others, RpcTarget::MasterClient};
    // Each sender goes through the three targets ten times. Ann sends 0 to 29 and Bob 100 to 129,
    // so a value tells both its sender and, by its remainder, its target.
    for (int i = 0; i < 30; ++i) {
        const RpcTarget t = targets[i % 3];
        ASSERT_TRUE(a.service.Rpc(1, "SetEnemyScore", t, {std::int32_t{i}}));
        ASSERT_TRUE(b.service.Rpc(1, "SetEnemyScore", t, {std::int32_t{100 + i}}));
    }
    ASSERT_TRUE(a.service.Rpc(1, "TryTapBubble", RpcTarget::All, {1.5f, -2.25f}));
    ASSERT_TRUE(
        a.service.Rpc(1, "GenerateClientGrid", RpcTarget::Others, {std::string("0:0=0;0:1=3;"), 1, 2}));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        // Ann gets 20 of her own scores (All and MasterClient), all 30 of Bob's and her tap: 51.
        // Bob gets 20 of Ann's (All and Others), 10 of his own (All), the tap and the grid: 32.
        return a.calls.size() == 51u && b.calls.size() == 32u;  // settled counts, checked exactly below
    }));
    // The wait ends as soon as the counts fit; the extra time lets a surplus or doubled call turn
    // up before the lists are compared.
    PumpFor({&a, &b}, std::chrono::milliseconds(100));

    // Picks one sender's scores in order of arrival, so that the order can be checked without
    // fixing how the two senders mix.
    auto scores = [](const TestClient& c, int sender) {
        std::vector<int> out;
        for (const auto& call : c.calls) {
            if (call.method == "SetEnemyScore" && call.sender == sender)
                out.push_back(std::get<std::int32_t>(call.args[0]));
        }
        return out;
    };
    std::vector<int> allFromA, othersFromA, allFromB, othersFromB, masterFromA, masterFromB;
    for (int i = 0; i < 30; ++i) {
        if (i % 3 == 0) allFromA.push_back(i), allFromB.push_back(100 + i);
        if (i % 3 == 1) othersFromA.push_back(i), othersFromB.push_back(100 + i);
        if (i % 3 == 2) masterFromA.push_back(i), masterFromB.push_back(100 + i);
    }
    // Ann hears her own All and MasterClient calls, and Bob's All, Others and MasterClient.
    std::vector<int> annFromAnn, annFromBob, bobFromAnn, bobFromBob;
    for (int i = 0; i < 30; ++i) {
        // Leaves out Others, which does not come back to its sender: 0, 2, 3, 5 and so on.
        if (i % 3 != 1) annFromAnn.push_back(i);
        annFromBob.push_back(100 + i);
        // Leaves out MasterClient, which goes to Ann alone: Bob hears 0, 1, 3, 4 and so on.
        if (i % 3 != 2) bobFromAnn.push_back(i);
        if (i % 3 == 0) bobFromBob.push_back(100 + i);
    }
    EXPECT_EQ(scores(a, actorA), annFromAnn);
    EXPECT_EQ(scores(a, actorB), annFromBob);
    EXPECT_EQ(scores(b, actorA), bobFromAnn);
    EXPECT_EQ(scores(b, actorB), bobFromBob);

    // Typed arguments arrive as they were sent; the tap reaches the sender too, the grid only Bob.
    // (Calls of different senders may interleave either way; each sender's own order is what holds.)
    const auto grid = std::find_if(b.calls.begin(), b.calls.end(),
                                   [](auto& x) { return x.method == "GenerateClientGrid"; });
    ASSERT_NE(grid, b.calls.end());
    EXPECT_EQ(grid->sender, actorA);
    EXPECT_EQ(std::get<std::string>(grid->args[0]), "0:0=0;0:1=3;");
    EXPECT_EQ(std::get<std::int32_t>(grid->args[2]), 2);
    for (auto* c : {&a, &b}) {
        const auto tap = std::find_if(c->calls.begin(), c->calls.end(),
                                      [](auto& x) { return x.method == "TryTapBubble"; });
        ASSERT_NE(tap, c->calls.end());
        // 1.5 and -2.25 have exact binary forms, so plain equality is right here.
        EXPECT_EQ(std::get<float>(tap->args[0]), 1.5f);
        EXPECT_EQ(std::get<float>(tap->args[1]), -2.25f);
    }
    EXPECT_EQ(std::count_if(a.calls.begin(), a.calls.end(),
                            [](auto& x) { return x.method == "GenerateClientGrid"; }),
              0);
}

TEST_F(RoomServiceTest, OutsideARoomNothingIsSent) {
    TestClient a("Ann");
    ASSERT_TRUE(ConnectToMaster(a, server.port()));
    // Refused on the spot by the client: the return value says so, without an answer from the
    // server.
    EXPECT_FALSE(a.service.Rpc(1, "ChangeTurn", RpcTarget::All));
    EXPECT_FALSE(a.service.LeaveRoom());
    EXPECT_FALSE(a.service.SetCurrentRoomOpen(false));
    EXPECT_EQ(a.service.CurrentRoom(), nullptr);
    EXPECT_FALSE(a.service.IsMasterClient());
    // If one of the refused requests had gone out after all, the server's reaction would have time
    // to arrive before the connection is checked.
    PumpFor({&a}, std::chrono::milliseconds(50));
    EXPECT_TRUE(a.service.IsConnectedAndReady());
}

TEST_F(RoomServiceTest, LeavingAndDisconnectingAreSeenByTheOtherPlayer) {
    TestClient a("Ann"), b("Bob");
    MeetInOneRoom(a, b);
    ASSERT_TRUE(b.service.Disconnect());
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a.Saw("PlayerLeft:Bob") && b.Saw("Disconnected"); }));
    // A second Disconnected, say from the socket closing after the request, would come in this
    // time and spoil the count below.
    PumpFor({&a, &b}, std::chrono::milliseconds(100));
    EXPECT_EQ(b.Count("Disconnected"), 1);
    EXPECT_EQ(b.disconnectReason, "disconnected by client");
    EXPECT_EQ(b.service.NetworkClientState(), platform::ClientState::Disconnected);
    EXPECT_EQ(b.service.CurrentRoom(), nullptr);
    EXPECT_EQ(a.service.CurrentRoom()->PlayerCount(), 1);
    EXPECT_EQ(a.Count("MasterSwitched"), 0);  // Ann was master all along

    // A player whose game just goes away (no goodbye) keeps the place for a while: the other hears that
    // it is away, and the room still counts it.
    bool away = false;
    // The server tells of an absent player by a call on view 0, not by a callback, so the test
    // needs a handler of its own for it.
    a.service.RegisterRpc(
        0, "PlayerAway", {ArgType::Int, ArgType::Int},
        [&away](const std::vector<platform::RpcArg>&, const platform::RpcInfo&) { away = true; });
    auto c = std::make_unique<TestClient>("Cleo");
    ASSERT_TRUE(ConnectToMaster(*c, server.port()));
    ASSERT_TRUE(c->service.JoinRoom("Room 1234"));
    ASSERT_TRUE(PumpUntil({&a, c.get()}, [&] { return a.Saw("PlayerEntered:Cleo"); }));
    // The client is destroyed without LeaveRoom or Disconnect, unlike Bob, who disconnected
    // properly and lost his place at once.
    c.reset();
    ASSERT_TRUE(PumpUntil({&a}, [&] { return away; }));
    EXPECT_FALSE(a.Saw("PlayerLeft:Cleo"));
    // Ann and the place kept for Cleo make two.
    EXPECT_EQ(a.service.CurrentRoom()->PlayerCount(), 2);
}

TEST_F(RoomServiceTest, ALostServerRaisesDisconnectedOnceWithAReason) {
    TestClient a("Ann"), b("Bob");
    MeetInOneRoom(a, b);
    // Stop returns the exit code; 0 shows that the server shut down in order, which is also why
    // the clients get a reason.
    EXPECT_EQ(server.process().Stop(), 0);
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a.Saw("Disconnected") && b.Saw("Disconnected"); }));
    PumpFor({&a, &b}, std::chrono::milliseconds(100));
    for (auto* c : {&a, &b}) {
        EXPECT_EQ(c->Count("Disconnected"), 1);
        EXPECT_EQ(c->disconnectReason, "server shutting down");
        EXPECT_FALSE(c->service.IsConnected());
        EXPECT_EQ(c->service.CurrentRoom(), nullptr);
    }
    // The line is looked for after the process has ended, so this relies on its output still being
    // readable then.
    EXPECT_TRUE(server.process().WaitForLine("stopped", std::chrono::seconds(1)));
}

TEST_F(RoomServiceTest, NoServerMeansOneDisconnectedWithTheAddress) {
    TestClient a("Ann");
    const int port = FreeLoopbackPort();
    // Connect only starts the attempt, so it succeeds even with nobody listening; the failure
    // comes later as a callback.
    ASSERT_TRUE(a.service.Connect(TestClient::At(port)));
    EXPECT_FALSE(a.service.Connect(TestClient::At(port)));  // already on its way
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Saw("Disconnected"); }));
    // The exact list shows that the failed attempt raised no Connected on the way.
    EXPECT_EQ(a.events, std::vector<std::string>{"Disconnected"});
    // Looks for the address inside the reason, leaving the rest of the wording free.
    EXPECT_NE(a.disconnectReason.find("127.0.0.1:" + std::to_string(port)), std::string::npos)
        << a.disconnectReason;
}

TEST_F(RoomServiceTest, AFullRoomOrAClosedOneTurnsAThirdPlayerAway) {
    TestClient a("Ann"), b("Bob"), c("Cleo");
    MeetInOneRoom(a, b);
    ASSERT_TRUE(ConnectToMaster(c, server.port()));
    ASSERT_TRUE(c.service.JoinRoom("Room 1234"));
    ASSERT_TRUE(PumpUntil({&c}, [&] { return c.Count("JoinRoomFailed") == 1; }));
    // Joining by name says why it failed, while the random join below says just that nothing
    // matched, although the cause is the same full room.
    EXPECT_TRUE(c.Saw("JoinRoomFailed:" + Code(FailureCode::RoomFull)));
    ASSERT_TRUE(c.service.JoinRandomRoom());
    ASSERT_TRUE(PumpUntil({&c}, [&] { return c.Count("JoinRandomFailed") == 1; }));
    EXPECT_TRUE(c.Saw("JoinRandomFailed:" + Code(FailureCode::NoMatchFound)));
    ASSERT_TRUE(c.service.JoinRoom("No such room"));
    ASSERT_TRUE(PumpUntil({&c}, [&] { return c.Count("JoinRoomFailed") == 2; }));
    EXPECT_TRUE(c.Saw("JoinRoomFailed:" + Code(FailureCode::RoomNotFound)));
    ASSERT_TRUE(c.service.CreateRoom("Room 1234"));
    ASSERT_TRUE(PumpUntil({&c}, [&] { return c.Count("CreateRoomFailed") == 1; }));
    // The name is refused before the limit on places matters: creating a room under a taken name
    // does not turn into joining it.
    EXPECT_TRUE(c.Saw("CreateRoomFailed:" + Code(FailureCode::RoomExists)));
    EXPECT_EQ(a.service.CurrentRoom()->PlayerCount(), 2);
    // Bob's entry is the one event; Cleo's failed attempts must not show up in Ann's game.
    EXPECT_EQ(a.Count("PlayerEntered"), 1);

    // Bob leaves and Ann closes the room to joining: there is a place, but nobody gets it.
    ASSERT_TRUE(b.service.LeaveRoom());
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a.Saw("PlayerLeft:Bob"); }));
    ASSERT_TRUE(a.service.SetCurrentRoomOpen(false));
    // Closing the room brings no event to wait for here, and requests on two connections have no
    // fixed order. The pause lets the server take Ann's change before Cleo asks.
    PumpFor({&a}, std::chrono::milliseconds(50));
    ASSERT_TRUE(c.service.JoinRoom("Room 1234"));
    ASSERT_TRUE(PumpUntil({&c}, [&] { return c.Count("JoinRoomFailed") == 3; }));
    EXPECT_EQ(c.events.back(), "JoinRoomFailed:" + Code(FailureCode::RoomClosed));
    ASSERT_TRUE(c.service.JoinRandomRoom());
    ASSERT_TRUE(PumpUntil({&c}, [&] { return c.Count("JoinRandomFailed") == 2; }));
    EXPECT_FALSE(a.service.CurrentRoom()->IsOpen);
    EXPECT_TRUE(c.service.IsConnectedAndReady());
}

TEST_F(RoomServiceTest, PlayersOfAnotherGameVersionNeverMeet) {
    TestClient a("Ann", "1"), b("Bob", "2");
    ASSERT_TRUE(ConnectToMaster(a, server.port()));
    ASSERT_TRUE(ConnectToMaster(b, server.port()));
    ASSERT_TRUE(a.service.CreateRoom("Versioned"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Saw("JoinedRoom"); }));
    // The random join has to pass over the room even though it is open and has a free place: the
    // version alone keeps Bob out.
    ASSERT_TRUE(b.service.JoinRandomRoom());
    ASSERT_TRUE(b.service.JoinRoom("Versioned") == false);  // still waiting for the join-random answer
    ASSERT_TRUE(PumpUntil({&b}, [&] { return b.Count("JoinRandomFailed") == 1; }));
    ASSERT_TRUE(b.service.JoinRoom("Versioned"));
    ASSERT_TRUE(PumpUntil({&b}, [&] { return b.Count("JoinRoomFailed") == 1; }));
    // Even by its exact name the room looks missing, and the answer does not mention another
    // version.
    EXPECT_TRUE(b.Saw("JoinRoomFailed:" + Code(FailureCode::RoomNotFound)));
}

TEST_F(RoomServiceTest, TheRoomListFollowsRoomsOpeningAndClosing) {
    TestClient watcher("Wes"), a("Ann"), b("Bob");
    ASSERT_TRUE(ConnectToMaster(watcher, server.port()));
    ASSERT_TRUE(watcher.service.JoinLobby());
    // The first list comes even when there are no rooms, so a watcher can tell an empty list from
    // one that has not arrived.
    ASSERT_TRUE(
        PumpUntil({&watcher}, [&] { return watcher.Saw("JoinedLobby") && watcher.Saw("RoomListUpdate"); }));
    EXPECT_TRUE(watcher.service.InLobby());
    EXPECT_TRUE(watcher.service.RoomList().empty());

    // Returns a pointer to one static copy, which the next successful call overwrites, or null
    // when the name is not listed. Calling it twice in one condition works because nothing is
    // dispatched in between.
    auto listed = [&](const std::string& name) -> const platform::RoomInfo* {
        static platform::RoomInfo found;
        for (const auto& r : watcher.service.RoomList()) {
            if (r.Name == name) return &(found = r);
        }
        return nullptr;
    };
    MeetInOneRoom(a, b);
    // The watcher was not pumped during the meeting, so its updates have been queuing; the
    // condition waits for the state with both players and passes over earlier ones.
    ASSERT_TRUE(
        PumpUntil({&watcher}, [&] { return listed("Room 1234") && listed("Room 1234")->PlayerCount == 2; }));
    EXPECT_EQ(listed("Room 1234")->MaxPlayers, 2);

    // Unlisting takes it off; listing it again brings it back, closed.
    ASSERT_TRUE(a.service.SetCurrentRoomOpen(false));
    ASSERT_TRUE(a.service.SetCurrentRoomVisible(false));
    // Ann is pumped along with the watcher because the changes are hers.
    ASSERT_TRUE(PumpUntil({&watcher, &a}, [&] { return !listed("Room 1234"); }));
    ASSERT_TRUE(a.service.SetCurrentRoomVisible(true));
    ASSERT_TRUE(PumpUntil({&watcher, &a}, [&] { return listed("Room 1234") != nullptr; }));
    // Open and visible are separate: the room was closed before it was taken off the list, and
    // listing it again must not open it.
    EXPECT_FALSE(listed("Room 1234")->IsOpen);

    // When both leave, the room closes down and leaves the list.
    ASSERT_TRUE(a.service.LeaveRoom());
    ASSERT_TRUE(b.service.LeaveRoom());
    ASSERT_TRUE(PumpUntil({&watcher, &a, &b}, [&] { return !listed("Room 1234"); }));

    ASSERT_TRUE(watcher.service.LeaveLobby());
    ASSERT_TRUE(PumpUntil({&watcher}, [&] { return watcher.Saw("LeftLobby"); }));
    EXPECT_FALSE(watcher.service.InLobby());
    EXPECT_TRUE(watcher.service.IsConnectedAndReady());
}

TEST_F(RoomServiceTest, JoiningARoomFromTheLobbyLeavesTheLobby) {
    TestClient a("Ann"), b("Bob");
    ASSERT_TRUE(ConnectToMaster(a, server.port()));
    ASSERT_TRUE(a.service.CreateRoom("Lounge"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Saw("JoinedRoom"); }));
    ASSERT_TRUE(ConnectToMaster(b, server.port()));
    ASSERT_TRUE(b.service.JoinLobby());
    ASSERT_TRUE(PumpUntil({&b}, [&] { return b.service.RoomList().size() == 1; }));
    // The name comes from the list itself, as when a player picks a room there.
    ASSERT_TRUE(b.service.JoinRoom(b.service.RoomList()[0].Name));
    ASSERT_TRUE(PumpUntil({&b}, [&] { return b.Saw("JoinedRoom"); }));
    // Bob never called LeaveLobby, so the event must come from joining the room.
    EXPECT_TRUE(b.Saw("LeftLobby"));
    EXPECT_FALSE(b.service.InLobby());
}

// Frames a well-behaved client never sends: each closes its sender and nobody else.
struct BadFrame {
    // Also becomes the last part of the test's name, so it has to consist of letters and digits
    // and be different for each case.
    const char* name;
    std::function<void(platform::RoomService&)> send;
    const char* reason;  // part of the close reason the sender hears
};

// GoogleTest finds this by argument lookup and prints the case by its name instead of as raw
// bytes.
void PrintTo(const BadFrame& frame, std::ostream* os) { *os << frame.name; }

// Inheriting from the room fixture gives each bad frame a server of its own and the usual meeting
// of two.
class MalformedFrameTest : public RoomServiceTest, public ::testing::WithParamInterface<BadFrame> {};

TEST_P(MalformedFrameTest, ClosesOnlyItsSender) {
    TestClient a("Ann"), b("Bob");
    a.Listen("ChangeTurn", {});
    MeetInOneRoom(a, b);
    // Bob sends from inside the room, so the server has a player next to him who could be harmed.
    GetParam().send(b.service);
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return b.Saw("Disconnected") && a.Saw("PlayerLeft:Bob"); }));
    EXPECT_NE(b.disconnectReason.find(GetParam().reason), std::string::npos) << b.disconnectReason;
    EXPECT_EQ(b.Count("Disconnected"), 1);
    EXPECT_TRUE(server.process().WaitForLine("protocol violation", std::chrono::seconds(1)));

    // Ann stays connected, in her room, and the server still relays her calls.
    const int self = a.service.LocalPlayer()->ActorNumber;
    ASSERT_TRUE(a.service.Rpc(1, "ChangeTurn", RpcTarget::All));
    // In the flood case some of Bob's ChangeTurn calls may already be in Ann's list, so a list
    // that is not empty proves nothing. The wait is for her own call as the latest.
    ASSERT_TRUE(PumpUntil({&a}, [&] { return !a.calls.empty() && a.calls.back().sender == self; }));
    EXPECT_FALSE(a.Saw("Disconnected"));
    EXPECT_TRUE(a.service.IsMasterClient());
}

// Built byte by byte, because a string literal taken as a C string would end at the first zero.
std::string Raw(std::initializer_list<int> bytes) {
    std::string s;
    for (int x : bytes) s.push_back(static_cast<char>(x));
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, MalformedFrameTest,
    ::testing::Values(
        BadFrame{"UnknownKind",
                 [](platform::RoomService& s) {
                     // Goes past the typed calls, which could not produce such a frame.
                     s.SendRawFrameForTesting(Raw({1, 50}));
                 },
                 "unknown message kind"},
        BadFrame{"Truncated",
                 [](platform::RoomService& s) {
                     s.SendRawFrameForTesting(Raw({1, 9, 0, 1, 0, 0, 0, 20, 0, 'T'}));
                 },
                 "truncated"},
        BadFrame{"MethodNotOnTheAllowList",
                 [](platform::RoomService& s) { s.Rpc(1, "DeleteEverything", RpcTarget::All); },
                 "not allowed"},
        BadFrame{"WrongArgumentTypes",
                 [](platform::RoomService& s) {
                     // The method is allowed and the number of arguments is right; only the first
                     // type is wrong, and arguments are counted from 0 in the reason.
                     s.Rpc(1, "TryTapBubble", RpcTarget::All, {std::string("x"), 1.0f});
                 },
                 "argument 0 must be float"},
        BadFrame{"WrongArgumentCount",
                 [](platform::RoomService& s) {
                     // Both values have the right type, so the count is the one thing to object
                     // to.
                     s.Rpc(1, "SetEnemyScore", RpcTarget::All, {1, 2});
                 },
                 "takes 1 arguments"},
        BadFrame{
            "SecondHello",
            [](platform::RoomService& s) {
                // The frame itself is well formed. The client already sent its greeting when it
                // connected, so what is wrong is that it comes again.
                s.SendRawFrameForTesting(*platform::net::Encode(platform::net::Hello{"bubbles", "1", "x"}));
            },
            "second Hello"},
        BadFrame{"Flood",
                 [](platform::RoomService& s) {
                     // The method is permitted, as Ann's later use of it shows; 500 calls in one
                     // go without a pause are what breaks the rule.
                     for (int i = 0; i < 500; ++i) s.Rpc(1, "ChangeTurn", RpcTarget::Others);
                 },
                 "rate limit"}),
    [](const ::testing::TestParamInfo<BadFrame>& info) { return info.param.name; });

class LimitedServerTest : public ::testing::Test {
  protected:
    // The limits are low enough for three clients to reach both: the third connection and the
    // second room are one too many.
    RoomServerProcess server{{"--max-connections", "2", "--max-rooms", "1"}};
};

TEST_F(LimitedServerTest, BeyondTheBoundsComesAClearRefusal) {
    ASSERT_GT(server.port(), 0);
    TestClient a("Ann"), b("Bob"), c("Cleo");
    ASSERT_TRUE(ConnectToMaster(a, server.port()));
    ASSERT_TRUE(ConnectToMaster(b, server.port()));
    // Connect is used directly because a refusal is expected here: starting still succeeds, and
    // the refusal arrives as a disconnect.
    ASSERT_TRUE(c.service.Connect(TestClient::At(server.port())));
    ASSERT_TRUE(PumpUntil({&c}, [&] { return c.Saw("Disconnected"); }));
    EXPECT_EQ(c.disconnectReason, "refused: server full");
    EXPECT_FALSE(c.Saw("ConnectedToMaster"));

    ASSERT_TRUE(a.service.CreateRoom("One"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Saw("JoinedRoom"); }));
    // A different name, so that the failure can only come from the limit on rooms and not from a
    // name already taken.
    ASSERT_TRUE(b.service.CreateRoom("Two"));
    ASSERT_TRUE(PumpUntil({&b}, [&] { return b.Count("CreateRoomFailed") == 1; }));
    EXPECT_TRUE(b.Saw("CreateRoomFailed:" + Code(FailureCode::ServerBusy)));
    // Being refused a room costs Bob nothing else; his connection stays usable.
    EXPECT_TRUE(b.service.IsConnectedAndReady());

    // A freed place is taken again.
    ASSERT_TRUE(b.service.Disconnect());
    ASSERT_TRUE(PumpUntil({&b}, [&] { return b.Saw("Disconnected"); }));
    // Bob was the second to connect, hence conn 2. His client may report the disconnect before the
    // server has freed the place, so the server's own line is what to wait for.
    ASSERT_TRUE(server.process().WaitForLine("conn 2 closed: ", std::chrono::seconds(5)));
    ASSERT_TRUE(ConnectToMaster(c, server.port()));
}

TEST(RoomServiceFrameLoop, EverythingArrivesOnTheMainThreadBetweenFrames) {
    RoomServerProcess server;
    ASSERT_GT(server.port(), 0);
    TestClient a("Ann");
    // From here the world's frames dispatch the service, as in the game, and PumpUntil is not used
    // in this test.
    platform::World::Get().AddSystem(&a.service);
    std::vector<std::thread::id> threads;
    // Registered directly and not through Listen, because the thread that runs the handler is what
    // has to be recorded.
    a.service.RegisterRpc(1, "ChangeTurn", {},
                          [&](const auto&, const auto&) { threads.push_back(std::this_thread::get_id()); });
    ASSERT_TRUE(a.service.Connect(TestClient::At(server.port())));
    // Nothing is handed over while no frame runs, however long the socket has had its answers.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The connection has had 200 ms to get somewhere, so an event here would have been raised
    // outside a frame.
    EXPECT_TRUE(a.events.empty());
    // The three loops share this one deadline, so together they take at most about five seconds
    // before the assertions report what is missing.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!a.service.IsConnectedAndReady() && std::chrono::steady_clock::now() < end)
        platform::World::Get().RunFrame();
    ASSERT_TRUE(a.service.CreateRoom("Frames"));
    while (!a.service.InRoom() && std::chrono::steady_clock::now() < end) platform::World::Get().RunFrame();
    ASSERT_TRUE(a.service.Rpc(1, "ChangeTurn", RpcTarget::All));
    while (threads.empty() && std::chrono::steady_clock::now() < end) platform::World::Get().RunFrame();
    // The world outlives this test while the client does not, so the service has to come off it
    // before the client is destroyed.
    platform::World::Get().RemoveSystem(&a.service);
    // All includes the sender, so a player alone in a room hears her own call exactly once.
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads[0], std::this_thread::get_id());
    EXPECT_EQ(a.events,
              (std::vector<std::string>{"Connected", "ConnectedToMaster", "CreatedRoom", "JoinedRoom"}));
}

}  // namespace
