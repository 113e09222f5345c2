/*
 * Feeds ParsePo small .po texts and compares the entries and error messages it returns, in order.
 * Each Case runs as a test of its own, and the parsed entries are copied into Expected so that
 * both sides have the same shape. The cases hold the parser to one main rule: a broken entry costs
 * an error with its line number, while the sound entries around it are still returned.
 */
#include "i18n/po_file.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using shell::ParsePo;

struct Expected {
    // The defaults let a case name only what matters: {"a", "A"} stands for an entry that is not
    // fuzzy and has no context.
    Expected(std::string id_, std::string text_, bool fuzzy_ = false, std::string context_ = "")
        : id(std::move(id_)), text(std::move(text_)), fuzzy(fuzzy_), context(std::move(context_)) {}
    std::string id;
    std::string text;
    bool fuzzy;
    std::string context;
};

struct Case {
    const char* name;
    std::string content;
    std::vector<Expected> entries;
    std::vector<std::string> errors;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Case. Without
// it a failing parameter would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class PoParse : public testing::TestWithParam<Case> {};

TEST_P(PoParse, ReadsEntriesAndReportsBrokenOnes) {
    const Case& c = GetParam();
    const auto file = ParsePo(c.content);
    std::vector<Expected> got;
    for (const auto& e : file.entries) got.push_back({e.id, e.text, e.fuzzy, e.context});
    // Fatal, because the loop indexes c.entries with the positions of got.
    ASSERT_EQ(got.size(), c.entries.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].id, c.entries[i].id);
        EXPECT_EQ(got[i].text, c.entries[i].text);
        EXPECT_EQ(got[i].fuzzy, c.entries[i].fuzzy);
        EXPECT_EQ(got[i].context, c.entries[i].context);
    }
    EXPECT_EQ(file.errors, c.errors);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PoParse,
    testing::Values(
        Case{"HeaderAndPlainEntries",
             "msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n\n#. a note\nmsgid \"Menu\"\nmsgstr \"Menü\"\n\n"
             "msgid \"Time\"\nmsgstr \"Zeit\"\n",
             {{"", "Language: de\n"}, {"Menu", "Menü"}, {"Time", "Zeit"}},
             {}},
        Case{"EntriesWithoutBlankLinesBetween",
             "msgid \"a\"\nmsgstr \"A\"\nmsgid \"b\"\nmsgstr \"B\"\n",
             {{"a", "A"}, {"b", "B"}},
             {}},
        Case{"ContinuedStringsAndEscapes",
             "msgid \"\"\n\"Tap a group, \"\n\"then \\\"pop\\\" it\"\nmsgstr \"Line\\none\\t\\\\\"\n",
             {{"Tap a group, then \"pop\" it", "Line\none\t\\"}},
             {}},
        Case{"CrLfLineEndsAndByteOrderMark",
             "\xEF\xBB\xBFmsgid \"Best\"\r\nmsgstr \"Bestwert\"\r\n",
             {{"Best", "Bestwert"}},
             {}},
        Case{"FuzzyFlagBelongsToItsEntryOnly",
             "#, fuzzy\nmsgid \"a\"\nmsgstr \"A\"\n#: file.cpp:3\nmsgid \"b\"\nmsgstr \"B\"\n",
             {{"a", "A", true}, {"b", "B", false}},
             {}},
        Case{"ContextAndPlural",
             "#, fuzzy\nmsgctxt \"menu\"\nmsgid \"Back\"\nmsgstr \"Zurück\"\n\n"
             "msgid \"bubble\"\nmsgid_plural \"bubbles\"\nmsgstr[0] \"Blase\"\nmsgstr[1] \"Blasen\"\n",
             {{"Back", "Zurück", true, "menu"}, {"bubble", "Blase"}},
             {}},
        Case{"BrokenEntriesAreLeftOutAndTheRestKept",
             "msgid \"a\"\nmsgstr \"A\n\nmsgid \"b\"\nmsgstr \"bad \\q escape\"\n\nmsgid \"c\"\n\n"
             "msgfoo \"x\"\n\nmsgid \"d\"\nmsgstr \"D\"\n",
             {{"d", "D"}},
             {"line 2: malformed quoted string", "line 5: malformed quoted string",
              "line 7: msgid without msgstr", "line 9: unknown keyword 'msgfoo'"}},
        Case{"StrayQuoteInsideAString",
             "msgid \"a\"b\"\nmsgstr \"A\"\n",
             {},
             {"line 1: malformed quoted string"}},
        // The last quote is escaped, so the string never ends; the next entry is still read.
        Case{"EscapedClosingQuoteLeavesTheStringOpen",
             "msgid \"a\"\nmsgstr \"A\\\"\n\nmsgid \"b\"\nmsgstr \"B\"\n",
             {{"b", "B"}},
             {"line 2: malformed quoted string"}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
