// The replay file's reader, the daily seed, personal bests and the replays kept on the device.
#include "match/replay/replay_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../platform/temp_dir.h"
#include "match/replay/daily_seed.h"
#include "match/replay/replay_file.h"
#include "platform/prefs.h"
#include "profile/personal_bests.h"

namespace {

using bubbles::Replay;
using testing_support::TempDir;

Replay Match(int n, const std::string& mode, int score, const std::string& account = "") {
    Replay r;
    r.gameVersion = "0.1.0";
    char id[40];
    std::snprintf(id, sizeof id, "%032x", n);
    r.matchId = id;
    if (!account.empty()) r.accountId = account;
    r.mode = mode;
    r.scene = mode == "tap" ? "TapGame" : mode == "gun" ? "GunGame" : "Arcade";
    r.score = score;
    char when[32];
    std::snprintf(when, sizeof when, "2027-01-02T08:%02d:%02dZ", n / 60, n % 60);
    r.finishedAt = when;
    r.digest = std::string(64, '0');
    r.frames = 100;
    return r;
}

TEST(DailySeed, IsAPureFunctionOfTheDay) {
    const std::vector<std::pair<std::string, std::uint64_t>> table = {
        {"2027-01-02", 81053517385687ull},
        {"2026-12-31", 45410490115001ull},
        {"2028-02-29", 88821577448523ull},
        {"1999-01-01", 256791354476764ull},
    };
    for (const auto& [day, seed] : table) EXPECT_EQ(bubbles::DailySeed(day), seed) << day;
}

TEST(DailySeed, TheDayIsUtcWhereverTheDeviceIs) {
    // 2027-01-02 23:30 UTC is already the 3rd east of Greenwich and still the 2nd far west: the day is UTC's.
    const auto when = std::chrono::sys_days{std::chrono::year{2027} / 1 / 2} + std::chrono::hours{23} +
                      std::chrono::minutes{30};
    EXPECT_EQ(bubbles::UtcDay(when), "2027-01-02");
    EXPECT_EQ(bubbles::UtcDay(when + std::chrono::minutes{30}), "2027-01-03");
}

TEST(ReplayFile, WritesWhatItReads) {
    Replay r = Match(7, "gun", 120, "user-1");
    r.options = {{"mode", "left"}, {"unlimited-time", true}};
    r.settings = {{"bubbleCount", 5}};
    platform::InputEvent press;
    press.kind = platform::InputEvent::Kind::MouseDown;
    press.pos = {10.5f, 20.25f};
    r.input.push_back({3, press});
    platform::InputEvent key;
    key.kind = platform::InputEvent::Kind::KeyDown;
    key.key = platform::KeyCode::Space;
    r.input.push_back({4, key});
    // An older file's landing names no frame; a newer one's does.
    r.landings.push_back({2, 3, 1});
    r.landings.push_back({4, 0, 2, 60});
    r.landings.push_back({5, 0, 1, 90, true});
    Replay back;
    ASSERT_EQ(bubbles::ParseReplay(bubbles::ReplayToText(r), back), "");
    EXPECT_EQ(bubbles::ReplayToText(back), bubbles::ReplayToText(r));
    EXPECT_NE(bubbles::ReplayToText(r).find("\"landings\":[[2,3,1],[4,0,2,60],[5,0,1,90,\"top\"]]"),
              std::string::npos);
    EXPECT_EQ(back.landings[0].frame, 0u);
    EXPECT_EQ(back.landings[1].frame, 60u);
    EXPECT_FALSE(back.landings[1].pinned);
    EXPECT_TRUE(back.landings[2].pinned);
    EXPECT_EQ(back.input[0].event.pos.y, 20.25f);
    EXPECT_EQ(back.input[1].event.key, platform::KeyCode::Space);
}

TEST(ReplayFile, RefusesBrokenFields) {
    const std::string good = bubbles::ReplayToText(Match(1, "tap", 40));
    const std::vector<std::pair<std::string, std::string>> edits = {
        {"\"matchId\":\"00000000000000000000000000000001\"", "\"matchId\":\"XYZ\""},
        {"\"formatVersion\":1", "\"formatVersion\":2"},
        {"\"input\":[]", "\"input\":[[0,\"md\",1,2,0]]"},
        {"\"input\":[]", "\"input\":[[5,\"zz\",1,2]]"},
        {"\"input\":[]", "\"input\":[[500,\"md\",1,2,0]]"},
        {"\"input\":[]", "\"input\":[[5,\"md\",1,2,9]]"},
        {"\"mode\":\"tap\"", "\"mode\":\"daily\""},
        {"\"score\":40", "\"score\":\"40\""},
        {"\"format\":\"bubbles-replay\"", "\"format\":7"},
        {"\"frames\":100", "\"frames\":100,\"practice\":\"yes\""},
        {"\"input\":[]", "\"input\":[],\"landings\":[[1,2]]"},
        {"\"input\":[]", "\"input\":[],\"landings\":[[1,2,3,4,5]]"},
        {"\"input\":[]", "\"input\":[],\"landings\":[[1,2,3,4,\"top\",6]]"},
        {"\"input\":[]", "\"input\":[],\"landings\":[[1,2,3,0]]"},
        {"\"input\":[]", "\"input\":[],\"landings\":[[1,2,3,101]]"},
        {"\"input\":[]", "\"input\":[],\"landings\":[[1,2,3,-4]]"},
        {"\"input\":[]", "\"input\":[],\"landings\":[[1,2,3,\"4\"]]"},
    };
    for (const auto& [from, to] : edits) {
        std::string text = good;
        ASSERT_NE(text.find(from), std::string::npos) << from;
        text.replace(text.find(from), from.size(), to);
        Replay out;
        EXPECT_NE(bubbles::ParseReplay(text, out), "") << to;
    }
    Replay out;
    EXPECT_NE(bubbles::ParseReplay(std::string(bubbles::kMaxReplayBytes + 1, ' '), out), "");
}

class WithPrefs : public ::testing::Test {
  protected:
    void SetUp() override { platform::Prefs::Open(dir_ / "prefs.db"); }
    void TearDown() override { platform::Prefs::Close(); }
    TempDir dir_;
};

TEST_F(WithPrefs, PersonalBestsAreKeptPerAccountAndMode) {
    struct Step {
        const char* account;
        const char* mode;
        int score;
        bool beaten;
        int best;
    };
    const std::vector<Step> steps = {
        {"Guest", "tap", 300, true, 300},  // a first score is a best
        {"Guest", "tap", 200, false, 300},
        {"Guest", "tap", 300, false, 300},  // equalling is no new best
        {"Guest", "tap", 450, true, 450},
        {"Guest", "gun", 10, true, 10},  // another mode has its own
        {"ann", "tap", 100, true, 100},  // another account too
        {"Guest", "tap", 400, false, 450},
        {"bob", "arcade", 0, false, 0},  // a first 0 sets the best but is no new best
        {"bob", "arcade", 10, true, 10},
    };
    for (const Step& s : steps) {
        const bubbles::BestOutcome out = bubbles::PersonalBests::Record(s.account, s.mode, s.score);
        EXPECT_EQ(out.beaten, s.beaten) << s.account << " " << s.mode << " " << s.score;
        EXPECT_EQ(out.best, s.best) << s.account << " " << s.mode << " " << s.score;
    }
    EXPECT_EQ(bubbles::PersonalBests::Best("Guest", "tap"), 450);
    EXPECT_EQ(bubbles::PersonalBests::Best("ann", "gun"), std::nullopt);
}

TEST(ReplayStoreTest, KeepsTheLastFiftyAndEveryBest) {
    TempDir dir;
    const bubbles::ReplayStore store(dir / "replays");
    // Two early bests, then 60 weaker matches.
    ASSERT_FALSE(store.Save(Match(1, "tap", 9000)).empty());
    ASSERT_FALSE(store.Save(Match(2, "gun", 500, "ann")).empty());
    Replay practice = Match(3, "tap", 99999);
    practice.practice = true;  // a practice attempt holds no best
    store.Save(practice);
    for (int n = 10; n < 70; ++n) store.Save(Match(n, n % 2 ? "tap" : "gun", 100, n % 3 ? "" : "ann"));

    const std::vector<bubbles::StoredReplay> kept = store.List();
    std::set<std::string> ids;
    for (const auto& s : kept) ids.insert(s.replay.matchId);
    // The fifty newest (20 ... 69) and the bests beyond them: the guest's tap (1), ann's gun (2), and the
    // first to reach 100 of the guest's gun (10) and ann's tap (15).
    EXPECT_EQ(kept.size(), bubbles::ReplayStore::kKeepLast + 4);
    for (int n : {1, 2, 10, 15}) EXPECT_TRUE(ids.contains(Match(n, "tap", 0).matchId)) << n;
    EXPECT_FALSE(ids.contains(Match(3, "tap", 0).matchId));
    EXPECT_FALSE(ids.contains(Match(19, "tap", 0).matchId));  // among the oldest ten
    EXPECT_TRUE(ids.contains(Match(20, "tap", 0).matchId));
    EXPECT_EQ(kept.front().replay.matchId, Match(69, "tap", 0).matchId);  // newest first
    for (const auto& entry : std::filesystem::directory_iterator(dir / "replays"))
        EXPECT_EQ(entry.path().extension(), ".json") << entry.path();
}

TEST(ReplayStoreTest, AnnouncesScoredMatchesToItsListeners) {
    std::vector<std::string> heard;
    const int token = bubbles::ReplayStore::Subscribe(
        [&](const bubbles::StoredReplay& s) { heard.push_back(s.replay.matchId + " " + s.path); });
    Replay practice = Match(5, "tap", 10);
    practice.practice = true;
    bubbles::ReplayStore::Announce({"/a", Match(4, "tap", 10)});
    bubbles::ReplayStore::Announce({"/b", practice});
    bubbles::ReplayStore::Unsubscribe(token);
    bubbles::ReplayStore::Announce({"/c", Match(6, "tap", 10)});
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], Match(4, "tap", 0).matchId + " /a");
}

}  // namespace
