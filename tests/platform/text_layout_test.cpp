/*
 * Checks line wrapping and the UTF-8 string helpers on plain strings. One table of text, width and
 * expected lines feeds a parameterised test, which wraps each text with a fixed-width measuring
 * function instead of a font and then compares both the line texts and the widths stored with
 * them. The UTF-8 tests further down call the helpers directly, on strings that mix one- to
 * four-byte characters.
 */
#include "platform/ui/text_layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/utf8.h"

using namespace platform;

namespace {

// Ten units per code point, so widths are easy to reason about.
float Measure(std::string_view s) { return 10.0f * static_cast<float>(Utf8Length(s)); }

struct WrapCase {
    std::string text;
    float maxWidth;
    std::vector<std::string> lines;
};
// Readable test names in the runner's listing.
[[maybe_unused]] void PrintTo(const WrapCase& c, std::ostream* os) {
    *os << "\"" << c.text << "\" in " << c.maxWidth;
}

std::vector<std::string> Texts(const std::vector<TextLine>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(l.text);
    return out;
}

class Wrapping : public ::testing::TestWithParam<WrapCase> {};

}  // namespace

TEST_P(Wrapping, BreaksAtSpacesAndInsideOverlongWords) {
    const WrapCase& c = GetParam();
    const auto lines = WrapText(c.text, c.maxWidth, Measure);
    EXPECT_EQ(Texts(lines), c.lines);
    for (const auto& l : lines) {
        // The stored width must match the text that was kept, so a space dropped at a break may
        // not be counted in it.
        EXPECT_FLOAT_EQ(l.width, Measure(l.text));
        // Only a single code point may exceed the width.
        if (c.maxWidth > 0.0f && Utf8Length(l.text) > 1) {
            EXPECT_LE(l.width, c.maxWidth) << l.text;
        }
    }
}

// At 50 units five characters fit: "ab" ends at its space, "verylongword" is cut into "veryl",
// "ongwo" and "rd", and the leftover "rd" shares its line with "cd". A width of 0 turns wrapping
// off, so only the newline breaks.
INSTANTIATE_TEST_SUITE_P(
    Cases, Wrapping,
    ::testing::Values(
        WrapCase{"hello world", 60, {"hello", "world"}}, WrapCase{"hello world", 200, {"hello world"}},
        WrapCase{"hello world", 110, {"hello world"}},  // exactly fits
        WrapCase{"a b c d", 30, {"a b", "c d"}}, WrapCase{"abcdefghij", 40, {"abcd", "efgh", "ij"}},
        WrapCase{"ab verylongword cd", 50, {"ab", "veryl", "ongwo", "rd cd"}},
        WrapCase{"one\ntwo three", 0, {"one", "two three"}}, WrapCase{"one\n\ntwo", 100, {"one", "", "two"}},
        WrapCase{"", 100, {""}}, WrapCase{"äöü ßäö", 30, {"äöü", "ßäö"}}, WrapCase{"x", 1, {"x"}}));

TEST(Utf8, UpperCasesLatinLettersAndLeavesTheRest) {
    // The ÷ sits among the lower-case Latin-1 letters, so shifting that whole range by 0x20 would
    // turn it into ×.
    EXPECT_EQ(Utf8ToUpper("Spiel läuft: 3 Züge, Straße! é÷"), "SPIEL LÄUFT: 3 ZÜGE, STRAßE! É÷");
    EXPECT_EQ(Utf8ToUpper("play now"), "PLAY NOW");
}

TEST(Utf8, PopBackRemovesWholeCodePoints) {
    std::string s = "aé€😀";
    Utf8PopBack(s);
    EXPECT_EQ(s, "aé€");
    Utf8PopBack(s);
    EXPECT_EQ(s, "aé");
    Utf8PopBack(s);
    EXPECT_EQ(s, "a");
    Utf8PopBack(s);
    EXPECT_EQ(s, "");
    Utf8PopBack(s);
    EXPECT_EQ(s, "");
    // A stray continuation byte goes alone.
    std::string broken = "ab\x80";
    Utf8PopBack(broken);
    EXPECT_EQ(broken, "ab");
    EXPECT_EQ(Utf8Length("aé€😀"), 4u);
    EXPECT_EQ(Utf8Prefix("äbc", 2), "äb");
}
