// Matchmaking as the game builds it, on a real bubbles-server: the wait in a room, the online match with
// two players, the computer match when nobody came, and leaving an online match.
#include <gtest/gtest.h>

#include <thread>

#include "../board/board_fixture.h"
#include "../server/room_client_fixture.h"
#include "app/scene_registry.h"
#include "net/room_service.h"
#include "online/launcher_multiplayer.h"
#include "online/launcher_multiplayer_rework.h"
#include "online/multiplayer_exit_room.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_text.h"
#include "platform/world.h"

using namespace platform;
using testing_support::TestClient;

namespace {

// Runs the game's own scenes against a real server process, with a second client standing by as
// the opponent. Start launches a scene with this test's server and wait, and Pump then drives game
// and peer together; the tests read what happened from log lines, the active scene and game time.
class MatchmakingTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        UIEventSystem::Install();
        // A fatal failure here makes GoogleTest skip the body, so no test goes on without a server
        // port.
        ASSERT_GT(server.port(), 0);
    }
    void TearDown() override {
        RoomService::Shared().Disconnect();
        // The room service is shared by the whole process; frames run until it has disconnected,
        // so the next test does not start in this one's connection.
        Pump([] { return RoomService::Shared().NetworkClientState() == ClientState::Disconnected; });
        BoardTest::TearDown();
    }
    void Start(const std::string& scene, float waitSec) {
        app::CommandLine o;
        o.serverHost = "127.0.0.1";
        o.serverPort = server.port();
        o.waitSec = waitSec;
        // The scenes are registered anew because the options are handed over with the
        // registration.
        SceneManager::ClearRegistry();
        app::RegisterScenes({o, 0});
        app::StartFirstScene(scene);
    }
    // Game frames (fixed 1/60 s each) and the peer's queue, a little real time apiece for the network.
    bool Pump(const std::function<bool()>& done, int maxFrames = 4000) {
        for (int i = 0; i < maxFrames; ++i) {
            World::Get().RunFrame();
            peer.service.Dispatch();
            if (done()) return true;
            // 4000 frames are about 67 s of game time but sleep for little more than 1.2 s in all,
            // so long waits finish quickly.
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return false;
    }
    static std::string Scene() { return SceneManager::GetActiveScene().name; }
    bool Joined() const { return LogCount("<color=Yellow>MultiplayerRework</color>: OnJoinedRoom") == 1; }

    testing_support::RoomServerProcess server;
    TestClient peer{"Peer", "1"};
};

}  // namespace

TEST_F(MatchmakingTest, NobodyComingTellsThePlayerAndStartsTheComputerMatchAfterATenSecondWait) {
    Start("Matchmaking", 10.0f);
    ASSERT_TRUE(Pump([this] { return Joined(); }));
    const float joined = Time::time();
    EXPECT_EQ(LogCount("<color=Yellow>MultiplayerRework</color>: OnJoinRandomFailed"), 1)
        << "created its room";
    const auto shown = [](const char* name) {
        GameObject* o = World::Get().Find(name);
        return o && o->activeInHierarchy();
    };
    EXPECT_FALSE(shown("PlayComputer"));
    ASSERT_TRUE(Pump([&] { return shown("PlayComputer"); }));
    EXPECT_NEAR(Time::time() - joined, 11.0f, 0.1f) << "11 looks, once a second, the last at 11 s";
    EXPECT_EQ(World::Get().Find("PlayComputerText")->GetComponent<UIText>()->text,
              "No opponent found — you play the computer");
    EXPECT_FALSE(shown("Searching"));
    EXPECT_EQ(Scene(), "Matchmaking") << "the player reads it before the match";
    ASSERT_TRUE(Pump([] { return Scene() == "AiGame"; }));
    // The notice came at 11 s, so the player has 2.5 s to read it.
    EXPECT_NEAR(Time::time() - joined, 13.5f, 0.1f);
    EXPECT_EQ(LogCount("<color=Yellow>MultiplayerRework</color>: OnStartGameWithAiClicked"), 1);
}

TEST_F(MatchmakingTest, AnOpponentArrivingStartsTheOnlineMatchAtTheNextLook) {
    Start("Matchmaking", 10.0f);
    ASSERT_TRUE(Pump([this] { return Joined(); }));
    const float joined = Time::time();
    ASSERT_TRUE(testing_support::ConnectToMaster(peer, server.port()));
    // The peer holds its join back until 5 s have passed, just after a look, so the next one at 6
    // s should find it.
    ASSERT_TRUE(Pump([&] { return Time::time() - joined >= 5.0f; }));
    ASSERT_TRUE(peer.service.JoinRandomRoom());
    // The network alone until the device has seen the arrival: game time stands still meanwhile.
    ASSERT_TRUE(testing_support::PumpUntil({&peer}, [] {
        RoomService::Shared().Dispatch();
        const NetRoom* room = RoomService::Shared().CurrentRoom();
        return room && room->PlayerCount() == 2;
    }));
    ASSERT_TRUE(Pump([] { return Scene() == "OnlineGame"; }));
    EXPECT_NEAR(Time::time() - joined, 6.0f, 0.1f);
    ASSERT_NE(RoomService::Shared().CurrentRoom(), nullptr);
    EXPECT_FALSE(RoomService::Shared().CurrentRoom()->IsOpen) << "closed to further joining";
    EXPECT_TRUE(RoomService::Shared().IsMasterClient());
}

TEST_F(MatchmakingTest, LeavingTheRoomEndsTheWaitWithoutAMatch) {
    Start("Matchmaking", 3.0f);
    ASSERT_TRUE(Pump([this] { return Joined(); }));
    auto* launcher = FindObjectOfType<bubbles::LauncherMultiplayerRework>();
    ASSERT_NE(launcher, nullptr);
    launcher->OnLeaveGameButtonClicked();
    // The condition never holds, so this runs all 360 frames: 6 s of game time, twice the 3 s
    // wait, in which a match could still start by mistake.
    Pump([] { return false; }, 6 * 60);
    EXPECT_EQ(Scene(), "Matchmaking");
    EXPECT_EQ(RoomService::Shared().NetworkClientState(), ClientState::Disconnected);
}

TEST_F(MatchmakingTest, TheFirstFlowFallsBackAfterTheJitteredTimeFromTheSceneStart) {
    Start("MatchmakingClassic", 20.0f);
    // The clock is read once the scene is active, since the fallback is measured from there.
    ASSERT_TRUE(Pump([] { return Scene() == "MatchmakingClassic"; }));
    const float started = Time::time();
    // 1800 frames are 30 s, beyond the latest fallback of 24 s accepted below.
    ASSERT_TRUE(Pump([this] { return LogCount("WaitingJoinAi") == 1; }, 30 * 60));
    const float fallback = Time::time() - started;
    // For a 20 s wait the jitter may give 15 to 24 s; the small margins allow for a few frames of
    // delay.
    EXPECT_GE(fallback, 15.0f - 0.05f);
    EXPECT_LT(fallback, 24.0f + 0.1f);
    EXPECT_EQ(LogCount("OnConnectedToMaster"), 1);
    ASSERT_TRUE(Pump([] { return Scene() == "AiGame"; }));
    EXPECT_NEAR(Time::time() - started - fallback, 1.0f, 0.1f);
}

TEST_F(MatchmakingTest, RestartLeadsBackToMatchmakingAndExitWithoutARoomOnlyClearsTheChoice) {
    Start("OnlineGame", 10.0f);
    ASSERT_TRUE(Pump([] { return FindObjectOfType<bubbles::MultiplayerExitRoom>() != nullptr; }));
    auto* exit = FindObjectOfType<bubbles::MultiplayerExitRoom>();
    // Set first, or the check after OnClickExit could pass without anything having been cleared.
    exit->_isRestart = true;
    exit->OnClickExit();
    EXPECT_FALSE(exit->_isRestart);
    // Half a second of game time for a mistaken scene change to show.
    Pump([] { return false; }, 30);
    EXPECT_EQ(Scene(), "OnlineGame") << "no room joined here: nothing to leave";

    exit->OnClickRestart();
    ASSERT_TRUE(Pump([] { return Scene() == "Matchmaking"; }));
}
