// The real game's leaderboard window against a scripted account service on loopback: a guest sees the
// cached board at once and the fresh one when it comes, each tab asks for its own board, and a service
// out of reach leaves the cached rows with a plain line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../board/board_fixture.h"
#include "../net/service_stand_in.h"
#include "../platform/temp_dir.h"
#include "app/scene_registry.h"
#include "cli_runner.h"
#include "match/bubble_global_game_state.h"
#include "net/leaderboard.h"
#include "net/leaderboard_client.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_rect.h"
#include "platform/world.h"
#include "shell/in_game_menu_controller.h"
#include "shell/leaderboard_screen.h"

namespace {

using nlohmann::json;
using testing_support::ServiceStandIn;
using testing_support::StandInAnswer;
using testing_support::StandInRequest;

json BoardJson(const std::string& mode, const std::string& period, int rows, int top) {
    json entries = json::array();
    for (int i = 0; i < rows; ++i)
        entries.push_back({{"rank", i + 1},
                           {"userId", "u" + std::to_string(i)},
                           {"displayName", "Player " + std::to_string(i + 1)},
                           {"score", top - 10 * i}});
    return {{"mode", mode}, {"period", period}, {"entries", entries}, {"me", nullptr}};
}

using RowList = std::vector<std::tuple<int, std::string, long long>>;
// The rows of a leaderboard line as (rank, name, score).
RowList Shown(const json& line) {
    // The game's output calls the player "name" where the service says "displayName"; both end up
    // in the same tuple place, so Shown and Sent can be compared directly.
    RowList out;
    for (const auto& r : line["rows"]) out.emplace_back(r["rank"], r["name"], r["score"]);
    return out;
}
// The same of a board as the service sends it.
RowList Sent(const json& board) {
    RowList out;
    for (const auto& e : board["entries"]) out.emplace_back(e["rank"], e["displayName"], e["score"]);
    return out;
}

// One temporary directory serves as the place of prefs.db and as the run's XDG_DATA_HOME, which is
// how settings written by the test reach the game and the game's cached board reaches the test.
class LeaderboardWindowTest : public ::testing::Test {
  protected:
    void UseService(int port, const std::optional<json>& cachedWeek) {
        platform::Prefs::Open(dir_ / "prefs.db");
        platform::Prefs::SetInt("RoomServerPort", port);
        platform::Prefs::SetInt("RoomServerEmbedded", 0);
        if (cachedWeek) platform::Prefs::SetString("GuestLeaderboard.tap.week", cachedWeek->dump());
        // Closed here so that the run opens the file with these values already in it.
        platform::Prefs::Close();
    }
    // Puts the guest sign-in at time 0 in front of the script, so each test's own lines begin
    // after it and must carry later times.
    testing_support::ScriptedRun Play(const std::string& script) {
        return testing_support::RunScript("0 tap \"Play as guest\"\n" + script, dir_, 6, "",
                                          "XDG_DATA_HOME=" + dir_.Path().string());
    }
    testing_support::TempDir dir_;
};

TEST_F(LeaderboardWindowTest, AGuestSeesTheCachedBoardAtOnceThenTheFreshOneWhichIsKept) {
    // The two boards differ in length and in scores, so the rows tell which one is shown: the
    // cached one runs 500, 490, 480, the fresh one from 5000 down to 5000 - 10 * 99 = 4010.
    const json cached = BoardJson("tap", "week", 3, 500);
    const json fresh = BoardJson("tap", "week", 100, 5000);
    ServiceStandIn service([&](const StandInRequest& r) -> StandInAnswer {
        // rfind with position 0 can match only at the start, so this is a prefix test. Any board
        // query gets the same answer here; the exact target is checked further down.
        if (r.target.rfind("/v1/leaderboards", 0) == 0) return {200, fresh.dump(), 0};
        return {404, R"({"error":"not_found"})", 0};
    });
    UseService(service.port(), cached);
    const auto run = Play("0.5 tap \"Leaderboards\"\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto lines = run.Of("leaderboard");
    // Exactly two lines: one as the window opens and one when the answer has come. A further state
    // in between would fail here, and the lines below rely on this order.
    ASSERT_EQ(lines.size(), 2u) << run.err;
    EXPECT_EQ(lines[0]["status"], "updating");
    EXPECT_TRUE(lines[0]["cached"].get<bool>());
    EXPECT_EQ(Shown(lines[0]), Sent(cached));
    EXPECT_EQ(lines[1]["status"], "fresh");
    EXPECT_FALSE(lines[1]["cached"].get<bool>());
    EXPECT_EQ(Shown(lines[1]), Sent(fresh));
    // The board was sent with "me" null, so no row may be marked as the player's own.
    for (const auto& row : lines[1]["rows"]) EXPECT_FALSE(row["mine"].get<bool>());

    const auto asked = service.Requests();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].method, "GET");
    // No tab was tapped, so this is also the window's starting choice: tap, this week.
    EXPECT_EQ(asked[0].target, "/v1/leaderboards?mode=tap&period=week");
    EXPECT_EQ(asked[0].bearer, "") << "a guest sends no token";

    // The fresh board is the next cached copy.
    platform::Prefs::Open(dir_ / "prefs.db");
    // Parsed with the game's own reader, which proves the stored text is a usable board. 100
    // entries instead of 3 show that the old copy was replaced.
    const auto stored = platform::ParseLeaderboard(platform::Prefs::GetString("GuestLeaderboard.tap.week"));
    platform::Prefs::Close();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->entries.size(), 100u);
}

TEST_F(LeaderboardWindowTest, EachTabAsksForItsOwnBoard) {
    ServiceStandIn service([](const StandInRequest& r) -> StandInAnswer {
        // Keeps what follows the '?'. Were there none, npos + 1 wraps to 0 and the whole target
        // would be kept.
        const auto query = r.target.substr(r.target.find('?') + 1);
        const bool daily = query.find("mode=daily") != std::string::npos;
        // "mode=" is 5 characters long, so in "mode=gun&period=all" the '&' at 8 gives substr(5,
        // 3), "gun". This needs mode to be the first parameter.
        const std::string mode = daily ? "daily" : query.substr(5, query.find('&') - 5);
        // The answer repeats the mode and period that were asked for, so each tab gets a board
        // that matches its query.
        json board = BoardJson(
            mode, daily ? "day" : (query.find("period=all") != std::string::npos ? "all" : "week"), 1, 10);
        // Only the daily board carries a day, the same UtcDay the expected query below is built
        // with.
        if (daily) board["day"] = shell::UtcDay();
        return {200, board.dump(), 0};
    });
    UseService(service.port(), std::nullopt);
    const auto run = Play(
        "0.5 tap \"Leaderboards\"\n"
        "1 tap \"All time\"\n"
        "1.5 tap \"Gun game\"\n"
        "2 tap \"Daily\"\n"
        "2.5 tap \"Columns\"\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> targets;
    for (const auto& r : service.Requests()) targets.push_back(r.target);
    // The whole list is compared, so each tap must send one request, in this order, with the
    // opening of the window as the first. "All time" chosen for tap still holds when the tab
    // changes to gun.
    EXPECT_EQ(targets, (std::vector<std::string>{
                           "/v1/leaderboards?mode=tap&period=week",
                           "/v1/leaderboards?mode=tap&period=all",
                           "/v1/leaderboards?mode=gun&period=all",
                           "/v1/leaderboards?mode=daily&period=day&day=" + shell::UtcDay(),
                           // A mode's tab after the daily board: this week again.
                           "/v1/leaderboards?mode=tapColumns&period=week",
                       }));
    const auto lines = run.Of("leaderboard");
    ASSERT_FALSE(lines.empty());
    // Only the last line is looked at: the final tab must have ended on its own board, not on one
    // of the earlier answers.
    EXPECT_EQ(lines.back()["mode"], "tapColumns");
    EXPECT_EQ(lines.back()["status"], "fresh");
}

TEST_F(LeaderboardWindowTest, AServiceOutOfReachLeavesTheCachedRowsAndSaysSo) {
    struct Case {
        const char* what;
        StandInAnswer answer;
    };
    // Two different failures with one expected outcome: an error status, and a 200 whose "entries"
    // is a string where a list belongs. A good status alone must not count as a board.
    const Case cases[] = {
        {"busy", {503, R"({"error":"server_busy"})", 1}},
        {"no board in the answer", {200, R"({"mode":"tap","period":"week","entries":"none"})", 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const json cached = BoardJson("tap", "week", 4, 800);
        ServiceStandIn service([&c](const StandInRequest&) { return c.answer; });
        // dir_ is shared by both cases while each has a new service, so the port and the cached
        // board are written again every round.
        UseService(service.port(), cached);
        const auto run = Play("0.5 tap \"Leaderboards\"\n");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto lines = run.Of("leaderboard");
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1]["status"], "unreachable");
        // The failed answer changes the status only: the rows are still the cached ones and still
        // marked so.
        EXPECT_TRUE(lines[1]["cached"].get<bool>());
        EXPECT_EQ(Shown(lines[1]), Sent(cached));
    }
}

}  // namespace

namespace {

// The end window's way to the board of the mode just played, in the scenes the game builds.
class EndWindowLeaderboardsTest : public BoardTest {
  protected:
    // Press and release each get a frame of their own, so the game sees both edges and a second
    // Key with the same code counts as a new press.
    void Key(platform::KeyCode key) {
        platform::Input::InjectKeyDown(key);
        platform::World::Get().RunFrame();
        platform::Input::InjectKeyUp(key);
        platform::World::Get().RunFrame();
    }
};

TEST_F(EndWindowLeaderboardsTest, OpensTheBoardOfTheModeJustPlayedAndEscapeGoesBackToTheEndWindow) {
    ServiceStandIn service([](const StandInRequest& r) -> StandInAnswer {
        const std::string query = r.target.substr(r.target.find('?') + 1);
        return {200, BoardJson(query.substr(5, query.find('&') - 5), "week", 2, 50).dump(), 0};
    });
    platform::Prefs::SetInt("RoomServerPort", service.port());
    platform::Prefs::SetInt("RoomServerEmbedded", 0);
    // Each scene with the mode name its board must be asked for under.
    const std::pair<const char*, const char*> cases[] = {
        {"TapGame", "tap"}, {"TapGameColumns", "tapColumns"}, {"GunGame", "gun"}};
    for (const auto& [scene, mode] : cases) {
        SCOPED_TRACE(scene);
        // The scenes of the round before are still registered, so the registry is emptied before
        // they are registered again.
        platform::SceneManager::ClearRegistry();
        app::RegisterScenes({});
        app::StartFirstScene(scene);
        ASSERT_TRUE(RunUntil([] { return bubbles::BubbleGlobalGameState::Instance.alive(); }, 300));
        Frames(5);
        // Ends the match directly instead of playing it out; the end window with its button then
        // takes some frames to come, hence the wait below.
        bubbles::BubbleGlobalGameState::Instance->SetEndGame();
        platform::GameObject* open = nullptr;
        ASSERT_TRUE(RunUntil(
            [&] { return (open = platform::World::Get().Find("LeaderboardsButton")) != nullptr; }, 120));
        open->GetComponent<platform::Button>()->Press();
        // No frame runs between the press and this look-up, so the screen must exist as soon as
        // Press returns.
        auto* screen = platform::World::Get().FindObjectOfType<shell::LeaderboardScreen>();
        ASSERT_NE(screen, nullptr) << "the board shows";
        // The answer is waited for as a headless run does, each frame until it has come.
        ASSERT_TRUE(RunUntil(
            [&] {
                platform::LeaderboardClient::WaitForShared(10.0);
                return screen->Model().Status() == shell::LeaderboardStatus::Fresh;
            },
            10));
        EXPECT_EQ(screen->Model().Query().mode, mode);
        EXPECT_EQ(screen->Model().Rows().size(), 2u);
        // One service hears all three rounds, so only the latest request belongs to this mode.
        EXPECT_EQ(service.Requests().back().target,
                  std::string("/v1/leaderboards?mode=") + mode + "&period=week");

        // Escape closes the board and leaves the end window as it was; the next one leaves the game.
        Key(platform::KeyCode::Escape);
        EXPECT_EQ(platform::World::Get().FindObjectOfType<shell::LeaderboardScreen>(), nullptr);
        // A few more frames give a scene change time to show, in case the same Escape had also
        // reached the end window.
        Frames(3);
        EXPECT_EQ(platform::SceneManager::GetActiveScene().name, scene);
        EXPECT_NE(platform::World::Get().Find("LeaderboardsButton"), nullptr);
        Key(platform::KeyCode::Escape);
        ASSERT_TRUE(RunUntil([] { return platform::SceneManager::GetActiveScene().name == "Menu"; }, 120));
    }
}

}  // namespace

namespace {

// The drag test sends mouse input, which needs the event system; the end window test above presses
// its button directly and does without. BoardTest's own set-up goes first.
class LeaderboardWindowScrollTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        platform::UIEventSystem::Install();
    }
};

// The menu's window: a drag on the list moves it by whole rows, the arrows page through it, and the list
// never runs past its ends.
TEST_F(LeaderboardWindowScrollTest, ADragAndTheArrowsMoveTheListWithinTheBoard) {
    ServiceStandIn service([](const StandInRequest&) -> StandInAnswer {
        return {200, BoardJson("tap", "week", 40, 900).dump(), 0};
    });
    platform::Prefs::SetInt("RoomServerPort", service.port());
    platform::Prefs::SetInt("RoomServerEmbedded", 0);
    app::RegisterScenes({});
    app::StartFirstScene("Menu");
    ASSERT_TRUE(RunUntil([] { return shell::InGame_MenuController::Instance.alive(); }, 300));
    Frames(30);
    shell::InGame_MenuController::Instance->WindowOpen(std::string("Leaderboards"));
    auto* screen = platform::World::Get().FindObjectOfType<shell::LeaderboardScreen>();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(RunUntil(
        [&] {
            platform::LeaderboardClient::WaitForShared(10.0);
            return screen->Model().Status() == shell::LeaderboardStatus::Fresh;
        },
        10));
    ASSERT_EQ(screen->Model().Rows().size(), 40u);
    EXPECT_EQ(screen->FirstShown(), 0);

    platform::UIEventSystem::Raycast({0, 0});  // lays the UI out
    const platform::Rect list =
        platform::World::Get().Find("List")->GetComponent<platform::UIRect>()->screenRect();
    // Nine rows fill the list's height, so a ninth of it is one row in screen pixels.
    const float rowPx = list.height / 9.0f;
    // Starts low in the list to leave room upwards: 3.3 of 9 rows is about 37% of the height, so
    // the drag ends near 43%, still inside.
    const platform::Vec2 from{list.x + list.width / 2, list.y + list.height * 0.8f};
    // Up by a little over three rows: three rows on.
    platform::Input::InjectMouseDown(from);
    Frames(1);
    // Seven moves of about 0.47 rows each, none a whole row alone, so the list has to add them up
    // to arrive at three.
    for (int step = 1; step <= 7; ++step) {
        platform::Input::InjectMouseMove({from.x, from.y - rowPx * 3.3f * static_cast<float>(step) / 7.0f});
        Frames(1);
    }
    // Released where the last move ended, so letting go adds no distance.
    platform::Input::InjectMouseUp({from.x, from.y - rowPx * 3.3f});
    Frames(2);
    EXPECT_EQ(screen->FirstShown(), 3);

    auto press = [&](const char* name) {
        platform::World::Get().Find(name)->GetComponent<platform::Button>()->Press();
        Frames(1);
    };
    // The arrows page by all but one row, and stop at the ends: 40 rows, 9 shown, so 31 at most.
    const int expected[] = {11, 19, 27, 31, 31};
    // From row 3 in steps of 8: 11, 19, 27, then 35 is held at 31, and one more press stays there.
    for (int e : expected) {
        press("ScrollDown");
        EXPECT_EQ(screen->FirstShown(), e);
    }
    // Back from 31: 23, 15, 7, then 0 instead of -1, and the fifth press changes nothing.
    for (int i = 0; i < 5; ++i) press("ScrollUp");
    EXPECT_EQ(screen->FirstShown(), 0);
}

}  // namespace
