// The online match's result window, with the other device's calls coming from a recording in the
// socket's place: the match is recorded, kept, and "Watch replay" plays it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "../board/board_fixture.h"
#include "app/finished_match.h"
#include "app/replay_session.h"
#include "app/scene_registry.h"
#include "match/replay/replay_room_player.h"
#include "net/room_service.h"
#include "platform/input.h"
#include "platform/state_output.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_query.h"
#include "platform/video.h"

namespace {

namespace net = platform::net;

bubbles::ReplayMessage Call(std::uint64_t frame, int view, const std::string& method,
                            std::vector<net::RpcArg> args = {}) {
    bubbles::ReplayMessage m;
    m.frame = frame;
    m.event.kind = platform::RoomLinkEvent::Kind::Message;
    m.event.message = net::RpcDelivery{2, view, method, std::move(args)};
    return m;
}

class OnlineEndWindowTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        platform::UIEventSystem::Install();
    }
    void TearDown() override {
        app::ReplaySession::Shutdown();
        app::ReplaySession::SetFinishedHandler(nullptr);
        app::ForgetFinishedMatch();
        platform::RoomService::Shared().SetTrafficSource(nullptr);
        platform::RoomService::Shared().Restore({});
        platform::StateOutput::SetEnabled(false);
        platform::UIEventSystem::Uninstall();
        BoardTest::TearDown();
    }
};

TEST_F(OnlineEndWindowTest, AFinishedMatchIsKeptAndItsReplayIsOfferedToWatch) {
    // This device is the master, on a board without a move: the match ends at once, and the other
    // device confirms its copy of the board and sends its score.
    platform::RoomServiceState state;
    state.state = platform::ClientState::Joined;
    state.nickName = "Ann";
    state.room = {"Room 1", 2, false, false, 1, {{1, "Ann", true}, {2, "Bo", false}}};
    state.localActor = 1;
    platform::RoomService& service = platform::RoomService::Shared();
    service.Restore(state);
    // Counted from now: the first scene comes before the match's.
    bubbles::ReplayRoomPlayer opponent(
        {Call(30, 1, "ReadyGenerateOnClient"), Call(31, 4, "SetEnemyScore", {30})}, {}, 1000000);
    opponent.checkSends = false;  // it is no replay: the game is free to send
    service.SetTrafficSource(&opponent);
    opponent.Begin();

    app::CommandLine o;
    o.board = BoardText({"0101", "1010", "0101"});
    o.seed = 3;
    app::ReplaySession::Configure(o, true, std::nullopt);
    std::optional<bubbles::Replay> recorded;
    app::ReplaySession::SetFinishedHandler([&](const bubbles::Replay& r) {
        recorded = r;
        app::KeepFinishedMatch(r);
    });
    app::RegisterScenes({o, 3});
    app::StartFirstScene("OnlineGame");
    ASSERT_TRUE(RunUntil([&] { return recorded.has_value(); }, 600)) << [&] {
        std::string all;
        for (const auto& l : logs) all += l + "\n";
        return all;
    }();

    EXPECT_EQ(recorded->mode, "online");
    EXPECT_EQ(recorded->score, 0);
    ASSERT_TRUE(recorded->room);
    EXPECT_EQ(recorded->room->state.room.Name, "Room 1");
    ASSERT_EQ(recorded->messages.size(), 2u);
    bool sentBoard = false;
    for (const auto& s : recorded->sent)
        if (s.send.message)
            if (const auto* call = std::get_if<net::RpcCall>(&*s.send.message))
                sentBoard = sentBoard || call->method == "GenerateClientGrid";
    EXPECT_TRUE(sentBoard);

    const auto& kept = app::LastFinishedMatch();
    ASSERT_TRUE(kept);
    ASSERT_FALSE(kept->storedPath.empty());
    EXPECT_TRUE(std::filesystem::exists(kept->storedPath));
    EXPECT_FALSE(kept->best) << "an online match keeps no best";

    // The window shows "Watch replay"; a headless run names the file instead of opening a window.
    platform::Button* watch = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
            for (const auto& b : platform::VisibleButtons())
                if (platform::ButtonMatches(b, "Watch replay")) watch = b.button;
            return watch != nullptr;
        },
        120));
    ASSERT_TRUE(platform::Video::IsHeadless());
    platform::StateOutput::SetEnabled(true);
    testing::internal::CaptureStdout();
    watch->onClick.Invoke();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(R"({"event":"watch","replay":")" + kept->storedPath + "\"}"), std::string::npos)
        << out;
}

}  // namespace
