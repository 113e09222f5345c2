// The arcade field as text, as the scripted runs read and print it.
#include "arcade/field_text.h"

#include <gtest/gtest.h>

#include <string>

#include "arcade_fixture.h"

// Checks the text form of the arcade field from both ends. Each bad text runs as its own test
// through the parser and must give a one-line error and no bubbles, while a full 10 by 6 field
// must build and print back character for character.
struct BadFieldCase {
    const char* name;
    const char* text;
    const char* errorStart;
};

class BadFieldText : public ::testing::TestWithParam<BadFieldCase> {};

TEST_P(BadFieldText, IsRefusedWithOneLine) {
    const arcade::FieldTextResult r = arcade::ParseFieldText(GetParam().text);
    // rfind from position 0 can match only at the start, so an empty error gives npos and fails
    // here too.
    EXPECT_EQ(r.error.rfind(GetParam().errorStart, 0), 0u) << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
    EXPECT_TRUE(r.bubbles.empty());
}

// The name becomes part of the test's name, so it must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Cases, BadFieldText,
                         ::testing::Values(BadFieldCase{"Empty", "", "empty field text"},
                                           BadFieldCase{"NoKind", "0:0=;", "bad field cell"},
                                           BadFieldCase{"Garbage", "0:0=1x;", "bad field cell"},
                                           BadFieldCase{"ColumnSix", "0:6=1;", "field cell outside"},
                                           BadFieldCase{"RowTen", "10:0=1;", "field cell outside"},
                                           BadFieldCase{"KindSix", "0:0=6;", "bad kind"},
                                           BadFieldCase{"BombOnEmpty", "0:0=-1b;", "bad kind"},
                                           BadFieldCase{"Twice", "0:0=1;0:0=2;", "field cell given twice"},
                                           BadFieldCase{"LastRow", "9:3=2;", "the last row must stay empty"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArcadeTest, AFieldPrintsBackAsItWasGiven) {
    std::string text;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 6; ++x) {
            const int kind = y < 4 ? (x + 2 * y) % 7 - 1 : -1;  // empties and all six kinds
            // Cell 0:5 gives "0:5=4b;", but 0:0 is empty and gets no "b", which the parser would
            // refuse.
            text += std::to_string(y) + ":" + std::to_string(x) + "=" + std::to_string(kind) +
                    (kind >= 0 && (x + y) % 5 == 0 ? "b" : "") + ";";
        }
    Build(text);
    EXPECT_EQ(arcade::FieldText(*field), text);
}
