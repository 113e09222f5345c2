// A room server that stops for a restart while the game waits for an opponent: the game says "Server
// restarting" (in both languages) and connects again once a server is up at the address.
#include <gtest/gtest.h>
#include <signal.h>

#include <thread>

#include "../board/board_fixture.h"
#include "../server/room_client_fixture.h"
#include "app/scene_registry.h"
#include "i18n/localization_service.h"
#include "net/room_service.h"
#include "platform/scene_manager.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_text.h"
#include "platform/world.h"

using namespace platform;

namespace {

class ServerRestartTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        UIEventSystem::Install();
        server.emplace(std::vector<std::string>{"--drain-sec", "60"});
        ASSERT_GT(server->port(), 0);
    }
    void TearDown() override {
        RoomService::Shared().Disconnect();
        Pump([] { return RoomService::Shared().NetworkClientState() == ClientState::Disconnected; });
        BoardTest::TearDown();
    }
    bool Pump(const std::function<bool()>& done, int maxFrames = 4000) {
        for (int i = 0; i < maxFrames; ++i) {
            World::Get().RunFrame();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return false;
    }
    int Joins() const { return LogCount("<color=Yellow>MultiplayerRework</color>: OnJoinedRoom"); }
    static std::string Status() {
        GameObject* o = World::Get().Find("Status");
        auto* text = o ? o->GetComponent<UIText>() : nullptr;
        return text ? text->text : std::string();
    }

    std::optional<testing_support::RoomServerProcess> server;
};

}  // namespace

TEST_F(ServerRestartTest, TheWaitingGameSaysSoAndFindsTheServerAgain) {
    app::CommandLine o;
    o.serverHost = "127.0.0.1";
    o.serverPort = server->port();
    o.waitSec = 60.0f;
    SceneManager::ClearRegistry();
    app::RegisterScenes({o, 0});
    app::StartFirstScene("Matchmaking");
    ASSERT_TRUE(Pump([this] { return Joins() == 1; }));
    const int port = server->port();

    // Waiting alone is no running match: the draining server sends the player away at once.
    ASSERT_EQ(kill(server->process().pid(), SIGTERM), 0);
    ASSERT_TRUE(Pump([] { return Status() == "Server restarting"; }));
    EXPECT_TRUE(RoomService::Shared().ServerRestarted());
    EXPECT_EQ(server->process().WaitForExit(std::chrono::seconds(10)), 0);

    // The same text in German.
    shell::LocalizationService::SetLanguage(shell::Language::German);
    EXPECT_EQ(Status(), "Server wird neu gestartet");
    shell::LocalizationService::SetLanguage(shell::Language::English);
    EXPECT_EQ(Status(), "Server restarting");

    // Back at the same address (a restarted node, or another one behind the same name).
    server.reset();
    server.emplace(std::vector<std::string>{"--port", std::to_string(port)});
    ASSERT_EQ(server->port(), port);
    ASSERT_TRUE(Pump([this] { return Joins() == 2; }));
    EXPECT_FALSE(RoomService::Shared().ServerRestarted());
    EXPECT_EQ(Status(), "Waiting for an opponent...");
}
