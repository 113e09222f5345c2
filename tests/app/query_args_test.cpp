/*
 * Feeds web-address query strings through app::ArgsFromQuery and hands the result to the ordinary
 * command-line parser, then checks the options or the error text that comes out. The conversion
 * step drops the leading '?' and the sign-in answer's keys and percent-decodes values, while
 * judging the values is left to the parser. The last test compares app::IsFlagOption with the
 * parser's own behaviour, since the two must agree on which options take no value.
 */
#include "app/query_args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

app::ParseResult ParseQuery(const std::string& query) {
    return app::ParseCommandLine(app::ArgsFromQuery(query));
}

TEST(QueryArgs, AWebAddressGivesTheSameOptionsAsTheCommandLine) {
    const app::ParseResult r = ParseQuery("?scene=TapGame&seed=3&autoplay=best&print-state=1");
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.scene, "TapGame");
    ASSERT_TRUE(r.options.seed);
    EXPECT_EQ(*r.options.seed, 3u);
    EXPECT_EQ(r.options.autoplay, "best");
    EXPECT_TRUE(r.options.printState);
}

TEST(QueryArgs, ValuesArePercentDecodedAndFlagsTakeOnOrOff) {
    struct Case {
        const char* query;
        bool printState;
        bool unlimited;
        const char* board;
    };
    // %3A, %3D and %3B decode to ':', '=' and ';'. An empty "board=" still sets the option, to an
    // empty string, whereas a null board here means the option must stay unset.
    const Case cases[] = {
        {"board=0%3A0%3D1%3B0%3A1%3D1%3B&print-state", true, false, "0:0=1;0:1=1;"},
        {"print-state=0&unlimited-time=true&board=", false, true, ""},
        {"print-state=false&unlimited-time=1", false, true, nullptr},
    };
    for (const Case& c : cases) {
        const app::ParseResult r = ParseQuery(c.query);
        ASSERT_EQ(r.error, "") << c.query;
        EXPECT_EQ(r.options.printState, c.printState) << c.query;
        EXPECT_EQ(r.options.unlimitedTime, c.unlimited) << c.query;
        if (c.board) {
            ASSERT_TRUE(r.options.board) << c.query;
            EXPECT_EQ(*r.options.board, c.board) << c.query;
        } else {
            EXPECT_FALSE(r.options.board) << c.query;
        }
    }
}

TEST(QueryArgs, BadValuesGetTheCommandLinesOwnErrors) {
    // "yes" is not an on/off word, so it stays attached to the flag and the parser refuses it.
    EXPECT_NE(ParseQuery("print-state=yes").error.find("takes no value"), std::string::npos);
    EXPECT_NE(ParseQuery("autoplay=perfect").error.find("--autoplay must be best or random"),
              std::string::npos);
    EXPECT_NE(ParseQuery("speed=3").error.find("unknown option '--speed=3'"), std::string::npos);
    EXPECT_TRUE(app::ArgsFromQuery("").empty());
    EXPECT_TRUE(app::ArgsFromQuery("?").empty());
}

TEST(QueryArgs, AProvidersAnswerToASignInIsNoOption) {
    const app::ParseResult r = ParseQuery("?code=eWyh-bng3&state=vW1m&iss=http%3A%2F%2F127.0.0.1&scene=Menu");
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.scene, "Menu");
    EXPECT_EQ(ParseQuery("error=access_denied&error_description=no").error, "");
}

// The flag list the web address reads must be the parser's.
TEST(QueryArgs, FlagOptionsAreExactlyTheOptionsThatTakeNoValue) {
    const char* const options[] = {
        "--headless", "--scene", "--frames",      "--seconds", "--seed",           "--screenshot", "--log",
        "--prefs",    "--input", "--print-state", "--help",    "--version",        "--developer",  "--mode",
        "--motion",   "--board", "--taps",        "--refill",  "--unlimited-time", "--autoplay",   "--aims",
        "--descent",  "--field", "--periodic",    "--server",  "--wait",           "--board-wait"};
    for (const char* name : options) {
        // An option that takes a value may also reject "1", as --autoplay does, so only the "takes
        // no value" wording marks a flag.
        const std::string error = app::ParseCommandLine({std::string(name) + "=1"}).error;
        EXPECT_EQ(app::IsFlagOption(name), error.find("takes no value") != std::string::npos)
            << name << ": " << error;
    }
}

}  // namespace
