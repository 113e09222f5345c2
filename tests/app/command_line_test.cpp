/*
 * Checks how the text given to the game, as options or as an input script, becomes data or a
 * one-line error, by calling the parsers directly without starting the program. ParseCommandLine
 * returns options together with an error, and an empty error means success. ValidateSceneOptions
 * then takes those options and a table of scenes, and judges whether they make sense for the scene
 * the run starts in. ParseInputScript works apart from both: it fills a list of timed events and
 * returns its error as text. The tests share no state.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "app/input_script.h"
#include "app/scene_registry.h"

using app::ParseCommandLine;

// Values may follow as the next argument or after an equals sign, as in "--seed=7", while switches
// such as --headless stand alone.
TEST(CommandLineTest, ReadsEveryOption) {
    const auto r = ParseCommandLine(
        {"--headless",   "--scene",          "TapGame",       "--frames", "120",     "--seed=7",
         "--screenshot", "out.png",          "--print-state", "--mode",   "left",    "--motion",
         "rows",         "--board",          "0:0=1;",        "--taps",   "1,2 3,4", "--refill",
         "off",          "--unlimited-time", "--autoplay",    "best"});
    // This stops the test on a parse error, because the optional values below are dereferenced and
    // could be unset.
    ASSERT_EQ(r.error, "");
    const auto& o = r.options;
    EXPECT_TRUE(o.headless && o.printState && o.unlimitedTime);
    EXPECT_EQ(o.scene, "TapGame");
    EXPECT_EQ(*o.frames, 120);
    EXPECT_EQ(*o.seed, 7u);
    EXPECT_EQ(o.mode, "left");
    EXPECT_EQ(o.motion, "rows");
    EXPECT_EQ(*o.board, "0:0=1;");
    EXPECT_EQ(*o.taps, "1,2 3,4");
    EXPECT_EQ(o.refill, "off");
    EXPECT_EQ(o.autoplay, "best");
}

// Besides malformed values, the list holds an option with its value missing, a switch given a
// value, --frames together with --seconds, and --icon-size without --write-icon. "nan" is there
// because common number parsers accept it, so it has to be turned away separately.
TEST(CommandLineTest, BadInputGivesOneLineError) {
    const std::vector<std::vector<std::string>> bad = {
        {"--frames", "abc"},
        {"--frames", "-3"},
        {"--frames", "0"},
        {"--frames"},
        {"--seconds", "0"},
        {"--seed", "x"},
        {"--mode", "down"},
        {"--motion", "up"},
        {"--refill", "maybe"},
        {"--autoplay", "x"},
        {"--bogus"},
        {"--headless=1"},
        {"--frames", "5", "--seconds", "1"},
        {"--scene", ""},
        {"--wait", "-1"},
        {"--wait", "nan"},
        {"--board-wait", "0"},
        {"--board-wait", "601"},
        {"--write-icon", "icon.png", "--icon-size", "8"},
        {"--write-icon", "icon.png", "--icon-size", "2048"},
        {"--write-icon", "icon.png", "--icon-size", "big"},
        {"--icon-size", "64"},
    };
    for (const auto& args : bad) {
        const auto r = ParseCommandLine(args);
        SCOPED_TRACE(args.front());
        EXPECT_FALSE(r.error.empty());
        // The text carries no line end of its own, so whoever prints it can keep the message to
        // one line.
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

TEST(CommandLineTest, TheServerIsPlainOrTls) {
    const struct {
        const char* given;
        std::string host;
        int port;
        bool tls;
    } good[] = {{"10.0.0.2:7350", "10.0.0.2", 7350, false},
                {"wss://rooms.example.org:443", "rooms.example.org", 443, true},
                {"wss://127.0.0.1:9000", "127.0.0.1", 9000, true}};
    for (const auto& c : good) {
        SCOPED_TRACE(c.given);
        const auto r = ParseCommandLine({"--server", c.given});
        ASSERT_EQ(r.error, "");
        EXPECT_EQ(r.options.serverHost, c.host);
        EXPECT_EQ(r.options.serverPort, c.port);
        EXPECT_EQ(r.options.serverTls, c.tls);
    }
    for (const char* bad : {"wss://:7350", "ws://host:7350", "https://host:443", "wss://host", "host:0"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseCommandLine({"--server", bad}).error.empty());
    }
}

namespace {
// Fills the builder slot of the scene entries below, where only the table's data matters.
void Build(const app::SceneContext&) {}
// A scene's own check returns an empty string when content; otherwise its text becomes the
// validation error unchanged.
std::string NeedsABoard(const app::CommandLine& o) { return o.board ? "" : "the game needs --board"; }
}  // namespace

TEST(CommandLineTest, AnOptionMustBeReadBySomeSceneTheRunCanReach) {
    // A menu leads to a game that reads --board; a gallery leads nowhere; a loop must not hang.
    const std::vector<app::SceneEntry> scenes = {
        {"Menu", Build, {}, {"Game", "Gallery"}},
        {"Game", Build, {"--board"}, {"Menu"}, NeedsABoard},
        {"Gallery", Build, {}, {}},
    };
    // From Menu the search reaches Game and Gallery, so --board is accepted there, but from
    // Gallery it reaches nothing that reads it. Options that belong to no scene, such as --seed,
    // pass everywhere. Game's own check applies from Menu but not from Gallery. The names in the
    // last error are sorted, not in table order.
    const struct {
        const char* target;
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {"Game", {"--board", "0:0=1;"}, ""},
        {"Menu", {"--board", "0:0=1;", "--seed", "3"}, ""},
        {"Gallery", {"--board", "0:0=1;"}, "--board is not used by scene Gallery (only by Game)"},
        {"Gallery", {"--headless", "--frames", "3"}, ""},
        {"Menu", {"--headless"}, "the game needs --board"},  // the reachable scene's own check runs
        {"Gallery", {}, ""},
        {"Nowhere", {}, "unknown scene 'Nowhere' (scenes: Gallery, Game, Menu)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const auto parsed = ParseCommandLine(c.args);
        // Parsing has to succeed first, so that any error compared below comes from the
        // validation.
        ASSERT_EQ(parsed.error, "");
        EXPECT_EQ(app::ValidateSceneOptions(scenes, c.target, parsed.options), c.error);
    }
}

TEST(InputScriptTest, ExpandsTapsAndDragsIntoTimedPointerEvents) {
    app::InputScript s;
    ASSERT_EQ(app::ParseInputScript("# warm-up\n0.5 tap 10 20\n1 drag world 0 0 1 0 0.4\n", s), "");
    // The comment line adds no event, the tap adds two and the drag ten.
    ASSERT_EQ(s.events.size(), 2u + 10u);
    EXPECT_EQ(s.events[0].action, app::PointerAction::Down);
    EXPECT_EQ(s.events[1].action, app::PointerAction::Up);
    EXPECT_GT(s.events[1].timeSec, s.events[0].timeSec);
    // Coordinates count as world positions only where the line says "world", as the drag does.
    EXPECT_FALSE(s.events[0].world);
    EXPECT_TRUE(s.events.back().world);
    EXPECT_FLOAT_EQ(s.events.back().point.x, 1.0f);
    // The drag starts at 1 and lasts 0.4, so its last event falls at 1.4, on the end point.
    EXPECT_FLOAT_EQ(s.events.back().timeSec, 1.4f);
}

// Lines are counted from 1, and valid lines before the faulty one do not hide it. Reusing s is
// fine here, since only the returned text is examined.
TEST(InputScriptTest, ReportsTheFaultyLine) {
    app::InputScript s;
    EXPECT_EQ(app::ParseInputScript("0 tap 1 2\nx tap 1 2\n", s), "line 2: bad time 'x'");
    EXPECT_EQ(app::ParseInputScript("1 tap 1 2\n0.5 tap 1 2\n", s), "line 2: times must not decrease");
    EXPECT_EQ(app::ParseInputScript("0 jump 1 2\n", s), "line 1: unknown action 'jump'");
    EXPECT_EQ(app::ParseInputScript("0 tap 1\n", s), "line 1: tap needs x y");
}

TEST(InputScriptTest, TypeLinesNameAFieldAndTheirTextWithEscapes) {
    app::InputScript s;
    ASSERT_EQ(app::ParseInputScript("0 type \"E-mail\" \"a\\\"b\\\\c # not a comment\" # a comment\n", s),
              "");
    ASSERT_EQ(s.events.size(), 1u);
    EXPECT_EQ(s.events[0].action, app::PointerAction::TypeText);
    EXPECT_EQ(s.events[0].caption, "E-mail");
    EXPECT_EQ(s.events[0].text, "a\"b\\c # not a comment");
    ASSERT_EQ(app::ParseInputScript("0 type \"Name\" \"\"\n", s), "") << "an empty text types nothing";
    // In order: no text, an unquoted field, an empty field name, a word too many and a missing
    // closing quote. An empty text is allowed, but an empty field name is not.
    for (const char* bad : {"0 type \"E-mail\"\n", "0 type E-mail \"x\"\n", "0 type \"\" \"x\"\n",
                            "0 type \"E-mail\" \"x\" y\n", "0 type \"E-mail\" \"x\n"}) {
        EXPECT_EQ(app::ParseInputScript(bad, s), "line 1: type needs \"field\" \"text\"") << bad;
    }
}
