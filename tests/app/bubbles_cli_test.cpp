// The executable as tools drive it: headless runs, screenshots, state lines and option errors.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "cli_runner.h"
#include "platform/sqlite_db.h"

namespace {

using testing_support::ReadAll;
using testing_support::RunBubbles;
using testing_support::RunResult;

// Counts how many clearly different colours a PNG holds, from a sample of its pixels. A file that
// cannot be loaded counts as 0, so a missing screenshot fails the caller's comparison instead of
// crashing the test.
int DistinctColours(const std::string& png) {
    SDL_Surface* s = IMG_Load(png.c_str());
    if (!s) return 0;
    // Converting to four bytes per pixel, whatever format the PNG had, is what allows reading the
    // pixels as uint32_t below.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    std::set<uint32_t> colours;
    const auto* px = static_cast<const uint32_t*>(rgba->pixels);
    // Every seventh pixel of every seventh row is enough for a rough count. The mask keeps the
    // upper four bits of each channel, so close shades count once: channel values 0x93 and 0x9A
    // both become 0x90. The pitch is in bytes and may include padding, so the row step is pitch /
    // 4 and not the width.
    for (int y = 0; y < rgba->h; y += 7)
        for (int x = 0; x < rgba->w; x += 7) colours.insert(px[y * (rgba->pitch / 4) + x] & 0xF0F0F0F0u);
    SDL_FreeSurface(rgba);
    return static_cast<int>(colours.size());
}

}  // namespace

TEST(BubblesCliTest, GalleryScreenshotShowsTheArt) {
    testing_support::TempDir dir;
    const std::string png = dir / "gallery.png";
    const RunResult r = RunBubbles("--headless --scene Gallery --frames 60 --screenshot " + png, dir);
    ASSERT_EQ(r.exitCode, 0);
    // A picture that did not load gives 0 and a flat one gives 1, so the bound tells drawn art
    // from a blank window.
    EXPECT_GT(DistinctColours(png), 200);
}

TEST(BubblesCliTest, BadOptionsExitWithCodeTwoAndOneLineBeforeAnythingRuns) {
    testing_support::TempDir dir;
    // This directory serves the --input case that names a folder. The directory "missing" in the
    // --screenshot case is deliberately not created.
    std::filesystem::create_directory(dir / "folder");
    const std::string folder = dir / "folder";
    // RunBubbles passes the arguments through a shell, so a value with a semicolon or a space
    // carries its own quotes. Without them the shell would end the command at the first semicolon
    // of a board.
    const struct {
        std::string args;
        std::string message;  // a part of the one line
    } cases[] = {
        {"--frames x", "--frames needs a positive whole number"},
        {"--frames 0", "--frames needs a positive whole number, got '0'"},
        {"--scene Nowhere",
         "unknown scene 'Nowhere' (scenes: AiGame, Arcade, Daily, First, Gallery, GunGame, GunTutorial, "
         "Matchmaking, MatchmakingClassic, Menu, OnlineGame, PhysicsTest, SignIn, TapGame, TapGameColumns"},
        {"--scene GunGame --aims \"0,1 2\"", "--aims: expected \"x,y\" pairs of numbers, got '2'"},
        {"--scene GunGame --descent maybe", "--descent must be on or off"},
        {"--scene GunGame --board \"12:0=1;\"",
         "--board: the board has 13 rows; this scene holds at most 12"},
        {"--scene GunGame --board \"0:9=1;\"", "--board: the board has 10 columns; this scene has 9"},
        {"--scene TapGame --aims 0,1", "--aims is not used by scene TapGame (only by GunGame, Arcade)"},
        {"--board 0:0", "--board: bad board cell"},
        {"--board \"0:0=1;1:0=2;0:0=3;\"", "--board: board cell 0:0 is given twice"},
        {"--taps \"1;2\"", "--taps:"},
        {"--board \"0:0=1;0:1=1;\" --taps \"0,0 2,0\"", "--taps: cell 2,0 is off the 2 x 1 board"},
        {"--taps \"0,14\"", "--taps: cell 0,14 is off the 9 x 14 board"},
        {"--input " + folder, "is a directory"},
        {"--input /dev/zero", "--input: '/dev/zero' is larger than 1 MiB"},
        {"--scene \"\"", "--scene needs a scene name"},
        {"--scene Matchmaking --wait -1", "--wait needs a number of seconds from 0 to 3600, got '-1'"},
        {"--screenshot " + (dir / "missing/shot.png"), "does not exist"},
        {"--screenshot " + (dir / "shot.jpg"), "must be a file name ending in .png"},
        {"--scene Gallery --board \"0:0=1;\"", "--board is not used by scene Gallery (only by TapGame"},
        {"--scene Gallery --autoplay best", "--autoplay is not used by scene Gallery"},
        {"--scene Arcade --field 0:0", "--field: bad field cell \"0:0\""},
        {"--scene Arcade --field \"9:0=1;\"", "--field: the last row must stay empty"},
        {"--scene Arcade --aims \"1,x\"", "--aims: expected \"x,y\" pairs of numbers, got '1,x'"},
        {"--scene Arcade --periodic sometimes", "--periodic must be on or off"},
        {"--wat", "unknown option '--wat'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        std::string err;
        // The case's options come last, after valid ones. If a bad option were accepted, --seconds
        // 5 would still bound the run, and the log named here would betray that it had started.
        const RunResult r =
            RunBubbles("--headless --seconds 5 --log " + (dir / "run.log") + " " + c.args, dir, "", &err);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        // Exactly one line end means the message is neither repeated nor followed by usage text.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(r.out, "");
    }
    // Nothing ran: no settings file, no log.
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.db"));
    // Each case above named this log and this settings file, so their absence covers all the
    // cases. The check has to stand before the valid run below, which uses the same directory and
    // may create prefs.db.
    EXPECT_FALSE(std::filesystem::exists(dir / "run.log"));
    // The options a tap scene reads are fine for it.
    EXPECT_EQ(
        RunBubbles("--headless --frames 2 --scene TapGameColumns --mode left --refill off", dir).exitCode, 0);
}

// The prefix removes the variables that lead to a display or choose a video driver. It also puts
// the run under a 20 second timeout, shorter than the 30 seconds asked for. A game that hung would
// be stopped with the timeout's own exit code, 124, so the expected 2 shows that it gave up by
// itself.
TEST(BubblesCliTest, WithoutADisplayTheWindowedGameExitsAtOnceWithOneLine) {
    testing_support::TempDir dir;
    std::string err;
    const RunResult r = RunBubbles("--seconds 30", dir,
                                   "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20", &err);
    EXPECT_EQ(r.exitCode, 2);
    // rfind with start position 0 matches only at the beginning of the text. What stands between
    // this opening and the closing hint is the cause, which varies by system and is left
    // unchecked.
    EXPECT_EQ(err.rfind("bubbles: cannot open a window: ", 0), 0u) << err;
    EXPECT_NE(err.find("; use --headless for runs without a display\n"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST(BubblesCliTest, ADamagedSettingsFileIsKeptAsideAndFreshSettingsAreSaved) {
    testing_support::TempDir dir;
    const std::string prefs = dir / "prefs.db";
    const std::string damaged = prefs + ".damaged";
    // One repeated byte lacks the header every SQLite database starts with, so the file cannot
    // pass for a database.
    const std::string junk(4096, '\x5a');
    {
        // The inner block closes the stream, so all 4096 bytes are written before the game opens
        // the file.
        std::ofstream out(prefs, std::ios::binary);
        out << junk;
    }
    std::string err;
    const RunResult r = RunBubbles("--headless --frames 5 --scene TapGame", dir, "", &err);
    ASSERT_EQ(r.exitCode, 0) << err;
    EXPECT_NE(err.find("[warning] Prefs: " + prefs + " is damaged"), std::string::npos) << err;
    EXPECT_NE(err.find("kept it as " + damaged), std::string::npos) << err;
    // The old content must survive byte for byte under the new name, so that nothing a player had
    // is lost.
    EXPECT_EQ(ReadAll(damaged), junk);
    // The new file is a working store: the first start wrote the default language into it, and the next
    // run reads it without a warning.
    ASSERT_EQ(RunBubbles("--headless --frames 5 --scene TapGame", dir, "", &err).exitCode, 0);
    // The runner replaces err on each call, so this looks at the second run alone.
    EXPECT_EQ(err.find("Prefs:"), std::string::npos) << err;
    // The second start must leave the kept copy as it was.
    EXPECT_EQ(ReadAll(damaged), junk);
    // SQLite stores text as plain bytes, so the key can be found in the raw file without opening
    // the database.
    EXPECT_NE(ReadAll(prefs).find("LangEN"), std::string::npos);
}

// Unlike plain junk, these files are valid SQLite databases that open without an error. The danger
// lies in their schema, so the game has to notice it before its first read or write of a setting.
TEST(BubblesCliTest, ASettingsFileThatWouldRunForeverIsTreatedAsDamaged) {
    // A view the settings are read through, and a trigger on every write, that never end.
    const struct {
        const char* what;
        std::vector<std::string> sql;
        const char* found;
    } cases[] = {
        {"a view",
         {"CREATE VIEW prefs(key, type, value) AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
          "FROM c) SELECT 'k', 0, x FROM c WHERE x < 0"},
         "the file holds a view 'prefs'"},
        {"a trigger",
         {"CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
          "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 200) "
          "INSERT INTO prefs SELECT 'k' || x, 0, x FROM c",
          "CREATE TRIGGER stall AFTER INSERT ON prefs BEGIN SELECT count(*) FROM prefs a, prefs b, prefs c, "
          "prefs d, prefs e, prefs f; END"},
         "the file holds a trigger 'stall'"},
    };
    // The view counts 1, 2, 3 and so on while looking for a negative number, so reading it never
    // yields a row or ends. The trigger joins the table with itself six times: with 200 rows that
    // is 200^6, about 6.4e13 combinations for one insert. Its rows are filled in before the
    // trigger is created, or filling the table would already set it off.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir dir;
        const std::string prefs = dir / "prefs.db";
        {
            // The block ends the database object's life before the game is started on the same
            // file.
            platform::SqliteDb db;
            std::string error;
            ASSERT_TRUE(db.Open(prefs, error)) << error;
            for (const auto& statement : c.sql) ASSERT_TRUE(db.Exec(statement.c_str(), error)) << error;
        }
        std::string err;
        // The timeout turns an endless query into a failed exit code instead of a test that never
        // finishes.
        const RunResult r = RunBubbles("--headless --frames 5 --scene TapGame", dir, "timeout 30", &err);
        ASSERT_EQ(r.exitCode, 0) << err;
        EXPECT_NE(err.find("[warning] Prefs: " + prefs + " is damaged (" + c.found + ")"), std::string::npos)
            << err;
        EXPECT_TRUE(std::filesystem::exists(prefs + ".damaged"));
        EXPECT_NE(ReadAll(prefs).find("LangEN"), std::string::npos) << "a working file took its place";
    }
}

// Board cells are written row:column, with row 0 at the top and -1 for empty, but taps are
// column,row. The tap "1,0" in the second case therefore hits column 1 of row 0. Each tap is given
// twice because the first selects the group and the second pops it.
TEST(BubblesCliTest, ScriptedTapsPopAGroupAndReportTheSettledBoard) {
    struct Case {
        const char* scene;
        const char* board;
        const char* taps;
        const char* lastLine;
    };
    const Case cases[] = {
        // Two reds over two blues: select the reds, pop them; the blues stay, the top row empties.
        {"TapGame", "0:0=0;0:1=0;1:0=3;1:1=3;", "0,0 0,0",
         "{\"board\":\"0:0=-1;0:1=-1;1:0=3;1:1=3;\",\"columns\":2,\"event\":\"settled\",\"rows\":2,\"score\":"
         "40}"},
        // The emptied middle column closes: the left column moves right.
        {"TapGameColumns", "0:0=1;0:1=2;0:2=3;1:0=1;1:1=2;1:2=3;", "1,0 1,0",
         "{\"board\":\"0:0=-1;0:1=1;0:2=3;1:0=-1;1:1=1;1:2=3;\",\"columns\":3,\"event\":\"settled\",\"rows\":"
         "2,"
         "\"score\":40}"},
        // A lone bubble is not selected: nothing changes.
        {"TapGame", "0:0=1;0:1=2;", "0,0 0,0",
         "{\"board\":\"0:0=1;0:1=2;\",\"columns\":2,\"event\":\"settled\",\"rows\":1,\"score\":0}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        testing_support::TempDir dir;
        // With refill off the popped cells stay -1, so the expected board can be written out in
        // full.
        const RunResult r = RunBubbles(std::string("--headless --scene ") + c.scene +
                                           " --seed 1 --refill off --unlimited-time --board \"" + c.board +
                                           "\" --taps \"" + c.taps + "\" --print-state",
                                       dir);
        ASSERT_EQ(r.exitCode, 0);
        // The state objects hold no nested objects, so the last opening brace starts the last
        // line. Comparing through to the line end also shows that nothing was printed after the
        // settled board.
        const auto lastStart = r.out.rfind('{');
        ASSERT_NE(lastStart, std::string::npos) << r.out;
        EXPECT_EQ(r.out.substr(lastStart), std::string(c.lastLine) + "\n") << r.out;
    }
}

// Four aims give four throws. Both runs use the same directory, so the second starts with whatever
// settings the first left and must still print the same text.
TEST(BubblesCliTest, ScriptedGunGameThrowsAreDeterministicAndPreviewedWhereTheyLand) {
    testing_support::TempDir dir;
    const std::string args =
        "--headless --scene GunGame --seed 4 --descent off --board \"0:3=1;0:4=0;0:5=0;1:4=2;5:0=-1;\" "
        "--aims \"0.3,0 -2.6,0 2.6,-1 0,0\" --print-state";
    const RunResult a = RunBubbles(args, dir);
    const RunResult b = RunBubbles(args, dir);
    ASSERT_EQ(a.exitCode, 0);
    EXPECT_EQ(a.out, b.out);
    std::istringstream lines(a.out);
    std::string line;
    int landed = 0;
    while (std::getline(lines, line)) {
        // parse throws on a line that is not JSON, so stray output among the state lines fails the
        // test too.
        const nlohmann::json e = nlohmann::json::parse(line);
        if (e.at("event") != "landed") continue;
        ++landed;
        EXPECT_EQ(e.at("previewed"), e.at("cell")) << line;
    }
    // Without this count the loop would pass on a run in which no bubble landed.
    EXPECT_EQ(landed, 4);
    // The first line after the scene lines ("First", "GunGame") is the board.
    const std::string scenes =
        "{\"event\":\"scene\",\"name\":\"First\"}\n{\"event\":\"scene\",\"name\":\"GunGame\"}\n";
    ASSERT_EQ(a.out.rfind(scenes, 0), 0u);
    // 27 is the length of the expected text. The keys are printed in alphabetical order, which
    // puts "columns" ahead of "event".
    EXPECT_EQ(a.out.compare(scenes.size(), 27, "{\"columns\":9,\"event\":\"grid\""), 0);
}

TEST(BubblesCliTest, ScriptedGunGameReportsEachDescentStep) {
    testing_support::TempDir dir;
    const RunResult r = RunBubbles("--headless --scene GunGame --seed 2 --seconds 15 --print-state", dir);
    ASSERT_EQ(r.exitCode, 0);
    std::istringstream lines(r.out);
    std::string line;
    int steps = 0;
    while (std::getline(lines, line)) {
        const nlohmann::json e = nlohmann::json::parse(line);
        if (e.at("event") != "descent") continue;
        ++steps;
        // Row 0 before the step is row 1 after it.
        const std::string before = e.at("before"), after = e.at("after");
        for (int c = 0; c < 9; ++c) {
            const std::string from = "0:" + std::to_string(c) + "=", to = "1:" + std::to_string(c) + "=";
            // Takes the text between a cell's key and the next semicolon: "0:3=" in "0:3=2;" gives
            // "2". Rows are listed from 0 upwards, so the first match is the wanted row and not a
            // later one such as "10:3=".
            const auto kindAt = [](const std::string& text, const std::string& key) {
                const size_t at = text.find(key) + key.size();
                return text.substr(at, text.find(';', at) - at);
            };
            EXPECT_EQ(kindAt(after, to), kindAt(before, from)) << "column " << c;
        }
    }
    // Exactly one step has to fall within 15 seconds; none would leave the loop with nothing to
    // compare, and a second would mean a changed pace.
    EXPECT_EQ(steps, 1);
}

TEST(BubblesCliTest, SameSeedGivesTheSameAutoplay) {
    testing_support::TempDir dir;
    const std::string args = "--headless --scene TapGameColumns --seed 5 --autoplay random --print-state";
    const RunResult a = RunBubbles(args, dir);
    const RunResult b = RunBubbles(args, dir);
    ASSERT_EQ(a.exitCode, 0);
    EXPECT_EQ(a.out, b.out);
    // The end event shows that the match was played out, so the comparison above covers a whole
    // game and not two runs that stopped early.
    EXPECT_NE(a.out.find("{\"event\":\"end\""), std::string::npos);
}
