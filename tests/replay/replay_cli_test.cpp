// Recorded matches played again: the same event lines byte for byte, and bubbles-verify's verdicts on
// faithful and edited replays.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "../app/cli_runner.h"
#include "../platform/temp_dir.h"

namespace {

using testing_support::ReadAll;
using testing_support::RunBubbles;
using testing_support::RunResult;
using testing_support::TempDir;

// Taps and a drag as a window would deliver them: the input a player's replay carries.
const char* const kPlayerInput =
    "0.5 move 90 90\n0.5 move 120 130\n0.5 move 150 170\n"  // one frame's moves, kept as one
    "1.0 tap 270 480\n1.2 tap 270 480\n2.0 tap 200 500\n2.2 tap 200 500\n"
    "3.0 drag 100 600 300 600 0.3\n4.0 tap 300 400\n4.3 tap 300 400\n5.0 tap 150 700\n5.2 tap 150 700\n";

struct Recorded {
    RunResult run;
    std::string replayPath;
    nlohmann::json replay;
};

Recorded Record(const std::string& args, const TempDir& dir, const std::string& name = "match.json") {
    Recorded r;
    r.replayPath = dir / name;
    std::ofstream(dir / "input.txt") << kPlayerInput;
    r.run = RunBubbles("--headless --print-state --record " + r.replayPath + " " + args, dir);
    r.replay = nlohmann::json::parse(ReadAll(r.replayPath), nullptr, false);
    return r;
}

RunResult Verify(const std::string& path, const TempDir& dir) {
    const std::string cmd = std::string(BUBBLES_VERIFY_EXE) + " " + path + " 2>" + (dir / "verify_err.txt");
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

nlohmann::json VerdictOf(const RunResult& r) { return nlohmann::json::parse(r.out, nullptr, false); }

void Write(const std::string& path, const nlohmann::json& j) { std::ofstream(path) << j.dump(); }

struct ModeCase {
    const char* name;
    const char* mode;
    std::string args;
};

class ReplayRoundTrip : public ::testing::TestWithParam<ModeCase> {};

// The replay prints exactly the original run's lines, and the verifier accepts it with its score.
TEST_P(ReplayRoundTrip, PlaysTheSameLinesAndIsAccepted) {
    TempDir dir;
    const ModeCase& c = GetParam();
    std::string args = c.args;
    if (args.find("INPUT") != std::string::npos) args.replace(args.find("INPUT"), 5, dir / "input.txt");
    const Recorded rec = Record(args, dir);
    ASSERT_EQ(rec.run.exitCode, 0);
    ASSERT_TRUE(rec.replay.is_object()) << "no replay written";
    EXPECT_EQ(rec.replay["format"], "bubbles-replay");
    EXPECT_EQ(rec.replay["mode"], c.mode);
    const std::string matchId = rec.replay["matchId"];
    EXPECT_EQ(matchId.size(), 32u);

    const RunResult again = RunBubbles("--headless --print-state --replay " + rec.replayPath, dir);
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.out, rec.run.out);

    const RunResult verdict = Verify(rec.replayPath, dir);
    EXPECT_EQ(verdict.exitCode, 0) << verdict.out;
    const nlohmann::json v = VerdictOf(verdict);
    EXPECT_EQ(v.value("ok", false), true) << verdict.out;
    EXPECT_EQ(v.value("score", -1), rec.replay["score"].get<int>());
    EXPECT_EQ(v.value("digest", ""), rec.replay["digest"].get<std::string>());
    EXPECT_EQ(v.value("mode", ""), c.mode);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ReplayRoundTrip,
    ::testing::Values(
        ModeCase{"TapAutoplaySeed1", "tap", "--scene TapGame --seed 1 --autoplay best"},
        ModeCase{"TapAutoplayRandomSeed7", "tap", "--scene TapGame --seed 7 --autoplay random --mode left"},
        ModeCase{"TapPlayerInput", "tap", "--scene TapGame --seed 4 --input INPUT --seconds 70"},
        ModeCase{"ColumnsAutoplay", "tapColumns", "--scene TapGameColumns --seed 2 --autoplay best"},
        ModeCase{"ColumnsPlayerInput", "tapColumns",
                 "--scene TapGameColumns --seed 9 --input INPUT --seconds 70"},
        ModeCase{"GunPlayerInput", "gun", "--scene GunGame --seed 2 --input INPUT --seconds 900"},
        ModeCase{"ArcadePlayerInput", "arcade", "--scene Arcade --seed 5 --input INPUT --seconds 900"},
        ModeCase{"ComputerAutoplay", "computer", "--scene AiGame --seed 6 --autoplay best"},
        ModeCase{"ComputerPlayerInput", "computer", "--scene AiGame --seed 3 --input INPUT --seconds 70"}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

class ReplayTampering : public ::testing::Test {
  protected:
    void SetUp() override {
        rec_ = Record("--scene TapGame --seed 4 --input " + (dir_ / "input.txt") + " --seconds 70", dir_);
        ASSERT_TRUE(rec_.replay.is_object());
        ASSERT_FALSE(rec_.replay["input"].empty());
    }
    // The verdict on the replay as `edit` leaves it.
    nlohmann::json VerdictAfter(const std::function<void(nlohmann::json&)>& edit, int* exitCode = nullptr) {
        nlohmann::json j = rec_.replay;
        edit(j);
        const std::string path = dir_ / "edited.json";
        Write(path, j);
        const RunResult r = Verify(path, dir_);
        if (exitCode) *exitCode = r.exitCode;
        return VerdictOf(r);
    }
    TempDir dir_;
    Recorded rec_;
};

TEST_F(ReplayTampering, EditedReplaysAreRefusedWithTheirReason) {
    struct Edit {
        const char* what;
        std::function<void(nlohmann::json&)> edit;
        const char* reason;
    };
    const std::vector<Edit> edits = {
        {"a higher score", [](nlohmann::json& j) { j["score"] = j["score"].get<int>() + 20; },
         "score_mismatch"},
        {"the first tap moved to another bubble",
         [](nlohmann::json& j) {
             for (auto& e : j["input"])
                 if (e[1] == "md" || e[1] == "mu") {
                     e[2] = 90.0;
                     e[3] = 300.0;
                 }
         },
         "score_mismatch"},
        {"a digest of other events", [](nlohmann::json& j) { j["digest"] = std::string(64, 'a'); },
         "digest_mismatch"},
        {"another game version", [](nlohmann::json& j) { j["gameVersion"] = "0.0.1"; }, "version"},
        {"no input list", [](nlohmann::json& j) { j.erase("input"); }, "malformed"},
        {"a match id that is no id", [](nlohmann::json& j) { j["matchId"] = "../../etc"; }, "malformed"},
        {"a scene of another mode", [](nlohmann::json& j) { j["scene"] = "GunGame"; }, "malformed"},
        {"an online match",
         [](nlohmann::json& j) {
             j["mode"] = "online";
             j["scene"] = "OnlineGame";
         },
         "mode"},
        {"a daily board on another seed",
         [](nlohmann::json& j) {
             j["mode"] = "daily";
             j["scene"] = "Daily";
             j["day"] = "2027-01-02";
         },
         "daily_seed"},
    };
    for (const Edit& e : edits) {
        int code = -1;
        const nlohmann::json v = VerdictAfter(e.edit, &code);
        EXPECT_EQ(code, 1) << e.what;
        EXPECT_EQ(v.value("ok", true), false) << e.what;
        EXPECT_EQ(v.value("reason", ""), e.reason) << e.what << ": " << v.dump();
        EXPECT_FALSE(v.value("detail", "").empty()) << e.what;
    }
}

TEST_F(ReplayTampering, AnotherVersionIsRefusedByTheGameWithOneLine) {
    nlohmann::json j = rec_.replay;
    j["gameVersion"] = "0.0.1";
    const std::string path = dir_ / "old.json";
    Write(path, j);
    std::string err;
    const RunResult r = RunBubbles("--headless --print-state --replay " + path, dir_, "", &err);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(err.find("a replay of bubbles 0.0.1 cannot be played by bubbles"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST(BubblesVerify, UsageErrorsExitWithTwo) {
    TempDir dir;
    EXPECT_EQ(Verify(dir / "missing.json", dir).exitCode, 2);
    EXPECT_EQ(Verify("", dir).exitCode, 2);
    const std::string junk = dir / "junk.json";
    std::ofstream(junk) << "not json";
    const RunResult r = Verify(junk, dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(VerdictOf(r).value("reason", ""), "malformed");
}

TEST(BubblesVerify, ReadsTheReplayFromStandardInput) {
    TempDir dir;
    const Recorded rec = Record("--scene TapGame --seed 3 --autoplay best", dir);
    ASSERT_TRUE(rec.replay.is_object());
    const RunResult r = Verify("- < " + rec.replayPath, dir);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
    EXPECT_EQ(VerdictOf(r).value("frames", 0u), rec.replay["frames"].get<unsigned>());
}

}  // namespace

namespace {

std::vector<nlohmann::json> KeptReplays(const TempDir& dir) {
    std::vector<nlohmann::json> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "replays", ec))
        out.push_back(nlohmann::json::parse(ReadAll(entry.path().string()), nullptr, false));
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a.value("practice", false) < b.value("practice", false);
    });
    return out;
}

std::string FirstBoard(const std::string& lines) {
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);)
        if (line.find("\"settled\"") != std::string::npos) return line;
    return {};
}

// The day's board is the same on any device, whatever its time zone; the day's second attempt is practice.
TEST(DailyBoard, OneScoredAttemptADayThenPractice) {
    TempDir east, west;
    const RunResult first =
        RunBubbles("--headless --print-state --scene Daily --autoplay best", east, "TZ=Pacific/Kiritimati");
    const RunResult other =
        RunBubbles("--headless --print-state --scene Daily --autoplay best", west, "TZ=America/Adak");
    ASSERT_EQ(first.exitCode, 0);
    EXPECT_FALSE(FirstBoard(first.out).empty());
    EXPECT_EQ(FirstBoard(first.out), FirstBoard(other.out));
    const RunResult again = RunBubbles("--headless --print-state --scene Daily --autoplay best", east);
    EXPECT_EQ(again.out, first.out);

    const std::vector<nlohmann::json> kept = KeptReplays(east);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_FALSE(kept[0].value("practice", false));
    EXPECT_TRUE(kept[1].value("practice", false));
    for (const auto& r : kept) {
        EXPECT_EQ(r["mode"], "daily");
        EXPECT_EQ(r["day"], kept[0]["day"]);
        EXPECT_EQ(r["seed"], kept[0]["seed"]);
    }
    EXPECT_EQ(KeptReplays(west).size(), 1u);
    EXPECT_FALSE(KeptReplays(west)[0].value("practice", false));
}

TEST(DailyBoard, AReplayOfTheDayIsAcceptedWithItsDay) {
    TempDir dir;
    const Recorded rec = Record("--scene Daily --autoplay best", dir);
    ASSERT_TRUE(rec.replay.is_object());
    const nlohmann::json v = VerdictOf(Verify(rec.replayPath, dir));
    EXPECT_TRUE(v.value("ok", false)) << v.dump();
    EXPECT_EQ(v.value("day", ""), rec.replay["day"]);
    EXPECT_EQ(v.value("seed", 0ull), rec.replay["seed"].get<unsigned long long>());
}

}  // namespace

namespace {

// A shooter's replay names where each throw landed; a moved cell or kind is refused as against the rules.
TEST(ShooterReplay, AMovedLandingCellIsRefused) {
    TempDir dir;
    const Recorded rec =
        Record("--scene Arcade --seed 5 --input " + (dir / "input.txt") + " --seconds 900", dir);
    ASSERT_TRUE(rec.replay.is_object());
    ASSERT_TRUE(rec.replay.contains("landings"));
    ASSERT_FALSE(rec.replay["landings"].empty());
    const std::vector<std::function<void(nlohmann::json&)>> edits = {
        [](nlohmann::json& l) { l[0] = l[0].get<int>() + 1; },       // a column to the side
        [](nlohmann::json& l) { l[1] = 40; },                        // a row off the field
        [](nlohmann::json& l) { l[2] = (l[2].get<int>() + 1) % 6; }  // another kind
    };
    for (std::size_t i = 0; i < edits.size(); ++i) {
        nlohmann::json j = rec.replay;
        edits[i](j["landings"][0]);
        const std::string path = dir / ("moved" + std::to_string(i) + ".json");
        Write(path, j);
        const RunResult r = Verify(path, dir);
        EXPECT_EQ(r.exitCode, 1) << i;
        EXPECT_EQ(VerdictOf(r).value("reason", ""), "rules") << i << ": " << r.out;
    }
    nlohmann::json extra = rec.replay;
    extra["landings"].push_back({0, 0, 1});
    Write(dir / "extra.json", extra);
    EXPECT_EQ(VerdictOf(Verify(dir / "extra.json", dir)).value("reason", ""), "rules");
}

}  // namespace

namespace {

// A match played in a window (SDL's offscreen driver) on the real clock: its replay, played headless,
// prints the same lines. The window keeps running after the match, so the run is ended once the replay
// file is there.
TEST(WindowedReplay, AWindowsMatchReplaysHeadlessToTheSameLines) {
    TempDir dir;
    const std::string replay = dir / "window.json";
    const std::string lines = dir / "window.txt";
    const std::string cmd =
        "cd " + dir.Path().string() + " && (SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + BUBBLES_EXE +
        " --prefs " + (dir / "prefs.db") +
        " --scene TapGame --seed 4 --refill off --unlimited-time"
        " --board \"0:0=0;0:1=0;0:2=1;1:0=3;1:1=3;1:2=1;2:0=2;2:1=2;2:2=1;\" --autoplay best --print-state"
        " --seconds 120 --record " +
        replay + " > " + lines + " 2>/dev/null & pid=$!; i=0; while [ ! -f " + replay +
        " ] && [ $i -lt 1200 ]; do sleep 0.1; i=$((i+1)); done; kill $pid; wait $pid; true)";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ASSERT_TRUE(std::filesystem::exists(replay)) << "the window's match left no replay";
    const RunResult again = RunBubbles("--headless --print-state --replay " + replay, dir);
    EXPECT_EQ(again.exitCode, 0);
    // The window's run printed its lines up to the match's end (and nothing after it).
    std::string windowLines = ReadAll(lines);
    ASSERT_NE(windowLines.find("\"event\":\"end\""), std::string::npos);
    EXPECT_EQ(again.out,
              windowLines.substr(0, windowLines.find('\n', windowLines.find("\"event\":\"end\"")) + 1));
    EXPECT_TRUE(VerdictOf(Verify(replay, dir)).value("ok", false));
}

}  // namespace
