// The online match scene as the game builds it, against a peer played by the test over a real
// bubbles-server on loopback: board sync, relayed taps, turns, own scores, the result and leaving.
#include <gtest/gtest.h>

#include <thread>

#include "../board/board_fixture.h"
#include "../server/room_client_fixture.h"
#include "app/scene_registry.h"
#include "board/bubble_global_container.h"
#include "i18n/localized_text.h"
#include "match/bubble_game_time.h"
#include "match/bubble_global_game_state.h"
#include "net/room_service.h"
#include "online/end_game_message_online.h"
#include "online/grid_generator_online.h"
#include "online/matrix_parser.h"
#include "online/player_turn_controller.h"
#include "online/player_turn_informer.h"
#include "online/score_online.h"
#include "online/tap_system_online.h"
#include "platform/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_text.h"
#include "platform/world.h"

using namespace platform;
using bubbles::GridGeneratorOnline;
using bubbles::PlayerTurnController;
using platform::net::ArgType;
using testing_support::TestClient;

namespace {

// Two colours in blocks, so every pop leaves groups: 4 x 4.
const std::string kBoard = BoardText({"0011", "0011", "1100", "1100"});

// The views the peer registers its handlers on and calls; a call is addressed by view and method
// name together, so these numbers have to agree with the scene's.
constexpr int kBoardView = 1, kTurnView = 2, kProfileView = 3, kResultView = 4;

// Puts two clients in one process: the game's shared room service, called the device, and a peer
// the test plays by hand. Meet brings both into one room and decides who is master, StartScene
// then builds the match, and StartAsClient does both and sends the board. The peer answers nothing
// by itself: its handlers just add each call to peer.calls, which Count and the tests read.
class OnlineMatchTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        UIEventSystem::Install();
        ASSERT_GT(server.port(), 0);
        // ResyncBoard is left out here; the test that waits for it registers its own handler.
        const std::pair<int, const char*> calls[] = {{kBoardView, "GenerateClientGrid"},
                                                     {kBoardView, "ReadyGenerateOnClient"},
                                                     {kTurnView, "TryTapBubble"},
                                                     {kTurnView, "ChangeTurn"},
                                                     {kTurnView, "BoardHash"},
                                                     {kProfileView, "SendProfile"},
                                                     {kProfileView, "Send"},
                                                     {kResultView, "SetEnemyScore"}};
        // Argument types by method name; at() throws for a method listed above without an entry
        // here, so both tables must be extended together.
        const std::map<std::string, std::vector<ArgType>> signatures = {
            {"GenerateClientGrid", {ArgType::String, ArgType::Int, ArgType::Int}},
            {"ReadyGenerateOnClient", {}},
            {"TryTapBubble", {ArgType::Float, ArgType::Float}},
            {"ChangeTurn", {}},
            {"BoardHash", {ArgType::Int, ArgType::Int}},
            {"SendProfile", {ArgType::String}},
            {"Send", {}},
            {"SetEnemyScore", {ArgType::Int}}};
        for (const auto& [view, method] : calls) {
            const std::string m = method;
            peer.service.RegisterRpc(view, m, signatures.at(m),
                                     [this, m](const std::vector<RpcArg>& args, const RpcInfo& info) {
                                         peer.calls.push_back({m, info.Sender.ActorNumber, args});
                                     });
        }
    }
    void TearDown() override {
        Device().Disconnect();
        // The device's service outlives the test, so frames go on until it has disconnected,
        // before the base class takes its part down.
        Pump([] { return Device().NetworkClientState() == ClientState::Disconnected; });
        BoardTest::TearDown();
    }

    static RoomService& Device() { return RoomService::Shared(); }

    // Frames of the game and both clients' queues, in real time, until done holds.
    bool Pump(const std::function<bool()>& done,
              std::chrono::milliseconds timeout = std::chrono::seconds(8)) {
        // The limit is real time, not frames, because the answers come over a socket from another
        // process; the steady clock ignores changes of the system time.
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            World::Get().RunFrame();
            // After peerHolder is reset, peer refers to a destroyed client and must not be
            // touched.
            if (peerHolder) peer.service.Dispatch();
            // Asked after the frame, so at least one frame runs even when the condition already
            // holds.
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    void PumpFor(std::chrono::milliseconds time) {
        Pump([] { return false; }, time);
    }

    // The device and the peer in one room, the device its master when asked.
    void Meet(bool deviceIsMaster) {
        Device().SetGameVersion("test");
        Device().SetNickName("Device");
        ASSERT_TRUE(Device().Connect(TestClient::At(server.port())));
        ASSERT_TRUE(Pump([] { return Device().IsConnectedAndReady(); }));
        ASSERT_TRUE(testing_support::ConnectToMaster(peer, server.port()));
        if (deviceIsMaster) {
            ASSERT_TRUE(Device().CreateRoom("Room 1111"));
            // The room must exist before the other side can join it by name, and its creator is
            // the master.
            ASSERT_TRUE(Pump([] { return Device().InRoom(); }));
            ASSERT_TRUE(peer.service.JoinRoom("Room 1111"));
        } else {
            ASSERT_TRUE(peer.service.CreateRoom("Room 1111"));
            ASSERT_TRUE(Pump([this] { return peer.service.InRoom(); }));
            ASSERT_TRUE(Device().JoinRoom("Room 1111"));
        }
        ASSERT_TRUE(Pump([this] {
            // Each client learns of the other through its own queue, so the device's player count
            // is awaited too.
            return Device().InRoom() && peer.service.InRoom() && Device().CurrentRoom()->PlayerCount() == 2;
        }));
    }

    // With unlimited time by default, the match clock cannot end a match during a long Pump; the
    // test about the clock asks for a running one.
    void StartScene(bool unlimitedTime = true) {
        app::CommandLine o;
        o.board = kBoard;
        o.unlimitedTime = unlimitedTime;
        SceneManager::ClearRegistry();
        app::RegisterScenes({o, 0});
        app::StartFirstScene("OnlineGame");
        ASSERT_TRUE(Pump([] { return FindObjectOfType<bubbles::ScoreOnline>() != nullptr; }));
    }

    // The peer as master: sends the board and waits for the device's confirmation.
    void StartAsClient(bool unlimitedTime = true) {
        // The room comes first so that the device already has its role when the scene starts.
        Meet(false);
        StartScene(unlimitedTime);
        ASSERT_TRUE(peer.service.Rpc(kBoardView, "GenerateClientGrid", RpcTarget::Others, {kBoard, 4, 4}));
        // Waiting for both the confirmation and a settled board means that a tap sent next finds
        // its bubbles in place.
        ASSERT_TRUE(
            Pump([this] { return Count("ReadyGenerateOnClient") == 1 && bubbles::IsTapBoardSettled(); }));
    }

    int Count(const std::string& method) const {
        int n = 0;
        // Counts by name, whoever sent the call; a call the peer sends to All comes back to it and
        // counts as well.
        for (const auto& c : peer.calls) n += c.method == method ? 1 : 0;
        return n;
    }
    // The peer taps a cell of the board for everyone, as the player whose turn it is does.
    void PeerTap(int column, int row) {
        // Column 0, row 0 is the first character of the board text's first row.
        const Vec2 p = bubbles::CellWorldPosition(column, row);
        ASSERT_TRUE(peer.service.Rpc(kTurnView, "TryTapBubble", RpcTarget::All, {p.x, p.y}));
    }
    // Gives the label's translation name rather than its displayed text, and an empty string while
    // there is no informer or its label is gone.
    std::string Label() {
        auto* informer = FindObjectOfType<bubbles::PlayerTurnInformer>();
        if (!informer || !informer->_turnInfo.alive()) return "";
        auto* l = informer->_turnInfo->gameObject().GetComponent<shell::LocalizedText>();
        return l ? l->translationName() : "";
    }
    static int MyScore() { return bubbles::ScoreOnline::instance->Score(); }

    static bool Shown(const char* name) {
        GameObject* o = World::Get().Find(name);
        return o && o->activeInHierarchy();
    }

    // Declared before the peer, so it is destroyed after it and the peer does not outlive its
    // server.
    testing_support::RoomServerProcess server;
    // Reset, the peer's game goes away without a goodbye.
    std::unique_ptr<TestClient> peerHolder = std::make_unique<TestClient>("Peer", "test");
    // Bound once to what peerHolder holds, so the holder has to be declared first; resetting the
    // holder leaves this reference dangling.
    TestClient& peer = *peerHolder;
};

}  // namespace

TEST_F(OnlineMatchTest, TheClientBuildsTheBoardOnceFromTwoCopiesAndWaitsForTheMasterToMove) {
    Meet(false);
    StartScene();
    // The same blocks with the colours swapped, so a board built from the second copy would read
    // differently.
    const std::string other = BoardText({"1100", "1100", "0011", "0011"});
    ASSERT_TRUE(peer.service.Rpc(kBoardView, "GenerateClientGrid", RpcTarget::Others, {kBoard, 4, 4}));
    ASSERT_TRUE(peer.service.Rpc(kBoardView, "GenerateClientGrid", RpcTarget::Others, {other, 4, 4}));
    ASSERT_TRUE(Pump([] { return bubbles::IsTapBoardSettled() && GridGeneratorOnline::IsReady; }));
    // A second build or confirmation would need a moment to show, so the exact counts below are
    // taken 300 ms later.
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(LogCount("GenerateClientGrid"), 1);
    EXPECT_EQ(Count("ReadyGenerateOnClient"), 1);
    EXPECT_EQ(bubbles::TapBoardText(), kBoard) << "the first copy counts";

    EXPECT_FALSE(PlayerTurnController::IsYourTurn);
    EXPECT_EQ(Label(), "Opponent's turn");
    EXPECT_FALSE(FindObjectOfType<bubbles::TapSystemOnline>(true)->enabled());
    EXPECT_GE(Count("SendProfile"), 1) << "the profile goes out when the scene starts";
}

TEST_F(OnlineMatchTest, ACopyReceivedBeforeTheSceneStartedIsBuiltWhenItStarts) {
    Meet(false);
    app::CommandLine o;
    o.board = kBoard;
    o.unlimitedTime = true;
    SceneManager::ClearRegistry();
    app::RegisterScenes({o, 0});
    // Built, not started yet: the state of a scene whose first frame's input brings the master's copy.
    ASSERT_TRUE(SceneManager::LoadSceneNow("OnlineGame"));
    auto* generator = FindObjectOfType<GridGeneratorOnline>();
    ASSERT_NE(generator, nullptr);
    // Called directly so that the copy is in before the first frame; over the network its time of
    // arrival would vary.
    generator->GenerateClientGrid(kBoard, 4, 4);
    ASSERT_TRUE(Pump([this] { return Count("ReadyGenerateOnClient") == 1 && bubbles::IsTapBoardSettled(); }));
    EXPECT_TRUE(GridGeneratorOnline::IsReady) << "the scene's start kept the board it had been sent";
    EXPECT_EQ(bubbles::TapBoardText(), kBoard);
}

TEST_F(OnlineMatchTest, TheMasterResendsItsBoardUntilConfirmedAndMovesFirst) {
    Meet(true);
    StartScene();
    // The peer records the copies and confirms none, so a second one shows that the master sends
    // again.
    ASSERT_TRUE(Pump([this] { return Count("GenerateClientGrid") >= 2; }, std::chrono::seconds(5)));
    // The wait above makes sure there is an entry to find. The reference is read before the next
    // Pump, where newly recorded calls may move the list's elements.
    const auto& first = *std::find_if(peer.calls.begin(), peer.calls.end(),
                                      [](const auto& c) { return c.method == "GenerateClientGrid"; });
    EXPECT_EQ(std::get<std::string>(first.args[0]), kBoard);
    // The board is square, so these two values do not show which is the width and which the
    // height.
    EXPECT_EQ(std::get<std::int32_t>(first.args[1]), 4);
    EXPECT_EQ(std::get<std::int32_t>(first.args[2]), 4);
    EXPECT_TRUE(PlayerTurnController::IsYourTurn);
    EXPECT_EQ(Label(), "Your turn");

    // No tap leaves before the other device has its board.
    auto* input = FindObjectOfType<bubbles::TapSystemOnline>(true);
    // It is already this device's turn, so the turn is not what holds the tap back.
    EXPECT_FALSE(input->SendWorldTap(bubbles::CellWorldPosition(0, 0)));
    ASSERT_TRUE(peer.service.Rpc(kBoardView, "ReadyGenerateOnClient", RpcTarget::MasterClient));
    ASSERT_TRUE(Pump([] { return GridGeneratorOnline::IsConfirmed; }));
    // Taken after the confirmation, so the copies sent before it do not count against the check.
    const int sent = Count("GenerateClientGrid");
    PumpFor(std::chrono::milliseconds(2300));
    EXPECT_EQ(Count("GenerateClientGrid"), sent) << "confirmed: no more copies";

    // The master's own move: select, then pop a group of 4; the turn goes over.
    ASSERT_TRUE(input->SendWorldTap(bubbles::CellWorldPosition(0, 0)));
    // The selection has to be in place before the same cell is tapped again, since the second tap
    // on it pops the group.
    ASSERT_TRUE(Pump([input] { return input->Idle() && bubbles::IsTapBoardSettled(); }));
    ASSERT_TRUE(input->SendWorldTap(bubbles::CellWorldPosition(0, 0)));
    ASSERT_TRUE(Pump([this] { return Count("ChangeTurn") == 1 && !PlayerTurnController::IsYourTurn; }));
    EXPECT_EQ(MyScore(), 40);
    EXPECT_EQ(Count("TryTapBubble"), 2);
    EXPECT_EQ(Label(), "Opponent's turn");
}

TEST_F(OnlineMatchTest, RelayedTapsApplyOnTheSettledBoardInOrderAndScoreOnlyForTheMover) {
    StartAsClient();
    // A select, the pop, and at once the next select: the last one waits for the board to settle.
    PeerTap(0, 0);
    PeerTap(0, 0);
    PeerTap(2, 0);
    // Sent after the three taps and handled in order, so once the turn is the device's, all three
    // have been applied.
    ASSERT_TRUE(peer.service.Rpc(kTurnView, "ChangeTurn", RpcTarget::All));
    // A reference to the live selection, so the conditions below see it change from frame to
    // frame.
    auto& selected = bubbles::BubbleGlobalContainer::Instance->SelectedBubbles;
    ASSERT_TRUE(Pump([] { return PlayerTurnController::IsYourTurn && bubbles::IsTapBoardSettled(); }));
    ASSERT_EQ(selected.size(), 4u) << "the select sent during the fall picked its group on the settled board";
    EXPECT_EQ(selected.front()->BubbleGroup, 1);
    EXPECT_EQ(MyScore(), 0) << "the opponent's pop scores nothing here";
    EXPECT_EQ(LogCount("Сейчас не ваш ход!"), 1);
    // The tapped group was the block of 0s at the start of the first two rows, so its four places
    // are now holes and the rest is unchanged.
    EXPECT_EQ(bubbles::TapBoardText(), BoardText({"..11", "..11", "1100", "1100"}));
    EXPECT_EQ(Label(), "Your turn");

    // This device's move: a tap on no bubble deselects on both boards, then select and pop 4.
    auto* input = FindObjectOfType<bubbles::TapSystemOnline>(true);
    ASSERT_TRUE(input->SendWorldTap({100.0f, 100.0f}));
    ASSERT_TRUE(Pump([&] { return input->Idle() && selected.empty(); }));
    ASSERT_TRUE(input->SendWorldTap(bubbles::CellWorldPosition(3, 0)));
    ASSERT_TRUE(Pump([&] { return input->Idle(); }));
    ASSERT_TRUE(input->SendWorldTap(bubbles::CellWorldPosition(3, 0)));
    // The peer's own ChangeTurn, sent to All, was the first; the device's is the second.
    ASSERT_TRUE(Pump([this] { return Count("ChangeTurn") == 2 && !PlayerTurnController::IsYourTurn; }));
    EXPECT_EQ(MyScore(), 40);
    EXPECT_EQ(Count("TryTapBubble"), 3 + 3)
        << "every tap of both players, the miss included, reached the peer";

    // A tap sent while it is not this device's turn never leaves it: the input is off.
    EXPECT_FALSE(input->enabled());

    // Both devices checked their boards after each move: the peer heard this device's hashes.
    ASSERT_TRUE(Pump([this] { return Count("BoardHash") >= 2; }));
}

TEST_F(OnlineMatchTest, TheResultShowsBothScoresOnceTheOpponentsHasCome) {
    const struct {
        int my, other;
        const char* mark;
    } cases[] = {{120, 90, "Win"}, {90, 120, "Lose"}, {70, 70, "Draw"}};
    // The three rounds share one connection and room: the first meets the peer, the later ones
    // load the scene again and send the board.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mark);
        // The waits for a count of 1 would otherwise be met by the previous round's calls.
        peer.calls.clear();
        if (!Device().InRoom()) {
            StartAsClient();
        } else {
            StartScene();
            ASSERT_TRUE(
                peer.service.Rpc(kBoardView, "GenerateClientGrid", RpcTarget::Others, {kBoard, 4, 4}));
            ASSERT_TRUE(Pump([] { return GridGeneratorOnline::IsReady; }));
        }
        // Sending a profile in the first round only covers both titles, and shows that Ann is not
        // carried over into the later rounds.
        const bool withProfile = std::string(c.mark) == "Win";
        if (withProfile) {
            ASSERT_TRUE(peer.service.Rpc(kProfileView, "SendProfile", RpcTarget::Others,
                                         {std::string(R"({"_icon":2,"_rank":1,"_name":"Ann","_pwd":""})")}));
            ASSERT_TRUE(Pump([this] { return LogCount("<color=blue>SendProfile</color>!") == 1; }));
        }
        bubbles::ScoreOnline::instance->SetScore(c.my);
        bubbles::BubbleGlobalGameState::Instance->SetEndGame();
        ASSERT_TRUE(Pump([this] { return Count("SetEnemyScore") == 1; }));
        EXPECT_EQ(std::get<std::int32_t>(peer.calls.back().args[0]), c.my);
        auto& message = *bubbles::EndGameMessageOnline::instance;
        PumpFor(std::chrono::milliseconds(300));
        EXPECT_FALSE(message._messageEndGame->activeSelf()) << "the window waits for the opponent's score";
        ASSERT_TRUE(peer.service.Rpc(kResultView, "SetEnemyScore", RpcTarget::Others, {c.other}));
        ASSERT_TRUE(Pump([&] { return message._messageEndGame->activeSelf(); }));
        // All three marks are looked at, so a window with two of them shown fails too.
        for (const char* mark : {"Win", "Lose", "Draw"})
            EXPECT_EQ(message._messageEndGame->FindChild(mark)->activeSelf(), std::string(mark) == c.mark);
        char my[16], other[16];
        // Eight digits with leading zeros: 120 becomes 00000120.
        std::snprintf(my, sizeof my, "%08d", c.my);
        std::snprintf(other, sizeof other, "%08d", c.other);
        EXPECT_EQ(message._textScoreMy->text, my);
        EXPECT_EQ(message._textScoreOther->text, other);
        // Without a record from the opponent the window shows a plain title.
        EXPECT_EQ(message._nameOther->text, withProfile ? "Ann" : "Opponent");
        logs.clear();
    }
}

TEST_F(OnlineMatchTest, AnOpponentLeavingDuringTheMatchIsToldThenTakesThePlayerToTheMenuWithNothingRecorded) {
    StartAsClient();
    EXPECT_FALSE(Shown("OpponentLeftNotice"));
    // A proper goodbye, unlike the reset of peerHolder in the next test: here the opponent counts
    // as gone, there as away.
    peer.service.LeaveRoom();
    ASSERT_TRUE(Pump([] { return Shown("OpponentLeftNotice"); }));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "OnlineGame") << "the player reads it first";
    EXPECT_EQ(World::Get().Find("OpponentLeftNotice")->FindChild("Text")->GetComponent<UIText>()->text,
              "Your opponent left");
    ASSERT_TRUE(Pump([] { return SceneManager::GetActiveScene().name == "Menu"; }));
    EXPECT_EQ(LogCount("<color=orange>MultiplayerExitRoom</color>: OnPlayerLeftRoom, _isPlaying: True"), 1);
    EXPECT_EQ(Device().NetworkClientState(), ClientState::Disconnected);
    EXPECT_EQ(Prefs::GetInt("GuestScoreMultiplayer"), 0);
}

TEST_F(OnlineMatchTest, WhileTheOpponentIsAwayTheClockStopsTheLabelSaysSoOnePanelShowsAndThePlayerCanLeave) {
    StartAsClient(false);
    ASSERT_TRUE(Pump([] { return PlayerTurnController::IsYourTurn == false; }));
    auto* clock = FindObjectOfType<bubbles::BubbleGameTime>();
    ASSERT_NE(clock, nullptr);
    peerHolder.reset();
    ASSERT_TRUE(Pump([] { return Shown("OpponentAway"); }));
    EXPECT_EQ(Label(), "Opponent away");
    const float left = clock->_timeGame;
    // 180 frames, or 3 s of game time, run without Pump; the exact comparison holds because
    // nothing is taken off the clock meanwhile.
    World::Get().RunFrames(3 * 60);
    EXPECT_EQ(clock->_timeGame, left) << "the clock waits for the opponent";
    EXPECT_FALSE(bubbles::TapMatchEnded());

    // The match ends here meanwhile (no move left): the waiting note stays behind the away panel.
    bubbles::BubbleGlobalGameState::Instance->SetEndGame();
    World::Get().RunFrames(5);
    EXPECT_TRUE(Shown("OpponentAway"));
    EXPECT_FALSE(Shown("WaitingForScore")) << "one panel at a time";

    // The way out at any moment.
    GameObject* leave = World::Get().Find("LeaveMatch");
    ASSERT_NE(leave, nullptr);
    ASSERT_TRUE(leave->activeInHierarchy());
    leave->GetComponent<Button>()->Press();
    ASSERT_TRUE(Pump([] { return SceneManager::GetActiveScene().name == "Menu"; }));
}

TEST_F(OnlineMatchTest, AfterTheEndAnOpponentWhoLeftWithoutAScoreStillLetsThePlayerOut) {
    StartAsClient();
    bubbles::ScoreOnline::instance->SetScore(50);
    bubbles::BubbleGlobalGameState::Instance->SetEndGame();
    // The peer leaves without ever sending SetEnemyScore, so the result window has to open without
    // a second score.
    peer.service.LeaveRoom();
    auto& message = *bubbles::EndGameMessageOnline::instance;
    ASSERT_TRUE(Pump([&] { return message._messageEndGame->activeSelf(); }));
    EXPECT_EQ(message.Outcome(), "left");
    EXPECT_EQ(SceneManager::GetActiveScene().name, "OnlineGame") << "after the end a leaver changes nothing";
    EXPECT_EQ(message._textScoreOther->text, "--------");
    EXPECT_EQ(Prefs::GetInt("GuestScoreMultiplayer"), 50) << "the own score was recorded at the end";
}

TEST_F(OnlineMatchTest, BoardsThatDifferAfterAMoveAreRebuiltFromTheMastersBoard) {
    StartAsClient();
    PeerTap(0, 0);
    PeerTap(0, 0);
    ASSERT_TRUE(Pump([this] { return Count("BoardHash") == 1; })) << "the device's hash after the move";
    const auto& mine = *std::find_if(peer.calls.begin(), peer.calls.end(),
                                     [](const auto& c) { return c.method == "BoardHash"; });
    // The first argument is the number of the move, the second the hash of the board after it.
    EXPECT_EQ(std::get<std::int32_t>(mine.args[0]), 1);
    // The master's board after move 1 differs: it says so, and sends its board, holes kept as -1.
    const std::string masters = BoardText({"..10", "..11", "1100", "1101"});
    // One more than the device's own hash, so the two differ without the test having to know how a
    // hash is computed.
    ASSERT_TRUE(peer.service.Rpc(kTurnView, "BoardHash", RpcTarget::Others,
                                 {std::int32_t{1}, std::get<std::int32_t>(mine.args[1]) + 1}));
    ASSERT_TRUE(Pump([this] {
        return LogCount("Boards differ after move 1; waiting for the master client's board") == 1;
    }));
    ASSERT_TRUE(peer.service.Rpc(kTurnView, "ResyncBoard", RpcTarget::Others, {masters, 4, 4, 1}));
    ASSERT_TRUE(Pump([&] { return bubbles::IsTapBoardSettled() && bubbles::TapBoardText() == masters; }));
    EXPECT_EQ(LogCount("Board rebuilt from the master client's board after move 1"), 1);
    // The rebuilt board plays on: the peer's next move lands on it.
    ASSERT_TRUE(peer.service.Rpc(kTurnView, "ChangeTurn", RpcTarget::All));
    ASSERT_TRUE(Pump([] { return PlayerTurnController::IsYourTurn; }));
    auto* input = FindObjectOfType<bubbles::TapSystemOnline>(true);
    ASSERT_TRUE(input->SendWorldTap(bubbles::CellWorldPosition(2, 0)));
    ASSERT_TRUE(Pump(
        [&] { return input->Idle() && !bubbles::BubbleGlobalContainer::Instance->SelectedBubbles.empty(); }));
    // Column 2 of the first two rows and column 3 of the second are joined 1s; on the board before
    // the rebuild the same tap would select 4.
    EXPECT_EQ(bubbles::BubbleGlobalContainer::Instance->SelectedBubbles.size(), 3u)
        << "the group of the rebuilt board";
}

TEST_F(OnlineMatchTest, TheMasterAnswersADifferentHashWithItsWholeBoard) {
    Meet(true);
    StartScene();
    ASSERT_TRUE(Pump([this] { return Count("GenerateClientGrid") >= 1; }));
    ASSERT_TRUE(peer.service.Rpc(kBoardView, "ReadyGenerateOnClient", RpcTarget::MasterClient));
    ASSERT_TRUE(Pump([] { return GridGeneratorOnline::IsConfirmed; }));
    auto* input = FindObjectOfType<bubbles::TapSystemOnline>(true);
    ASSERT_TRUE(input->SendWorldTap(bubbles::CellWorldPosition(0, 0)));
    ASSERT_TRUE(Pump([input] { return input->Idle() && bubbles::IsTapBoardSettled(); }));
    ASSERT_TRUE(input->SendWorldTap(bubbles::CellWorldPosition(0, 0)));
    ASSERT_TRUE(Pump([this] { return Count("BoardHash") == 1; }));
    // Registered before the differing hash goes out, so the answer cannot arrive without a
    // handler.
    peer.service.RegisterRpc(kTurnView, "ResyncBoard",
                             {ArgType::String, ArgType::Int, ArgType::Int, ArgType::Int},
                             [this](const std::vector<RpcArg>& args, const RpcInfo& info) {
                                 peer.calls.push_back({"ResyncBoard", info.Sender.ActorNumber, args});
                             });
    // 42 has only to differ from the hash of the master's board; the 1 names the move the device
    // has just made.
    ASSERT_TRUE(peer.service.Rpc(kTurnView, "BoardHash", RpcTarget::MasterClient,
                                 {std::int32_t{1}, std::int32_t{42}}));
    ASSERT_TRUE(Pump([this] { return Count("ResyncBoard") == 1; }));
    const auto& resync = peer.calls.back();
    EXPECT_EQ(std::get<std::string>(resync.args[0]), BoardText({"..11", "..11", "1100", "1100"}));
    EXPECT_EQ(std::get<std::int32_t>(resync.args[3]), 1);
    EXPECT_EQ(LogCount("Boards differ after move 1; sending this board to the opponent"), 1);
}
