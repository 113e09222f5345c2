// The board text of the match protocol, the board hashes, and the small formats of matchmaking.
#include "online/matrix_parser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "../platform/temp_dir.h"
#include "online/board_check.h"
#include "online/launcher_multiplayer_rework.h"
#include "online/launcher_timer.h"
#include "online/online_config.h"
#include "platform/random.h"

using bubbles::BoardHashLedger;
using bubbles::MatrixGroup;
using bubbles::MatrixParser;

TEST(MatrixParserTest, TheTextListsEveryCellRowsFirstAndParsesBack) {
    // The literal fixes the format: row, colon, column, equals sign, value, and a semicolon after
    // each entry, the last one included.
    EXPECT_EQ(MatrixParser::ParseMatrixToStr({{0, 3}, {5, 1}}), "0:0=0;0:1=3;1:0=5;1:1=1;");

    MatrixGroup board(10, std::vector<int>(8));
    // The formula gives values from 0 to 4 only, e.g. (9 * 7 + 7 * 3) % 5 = 4 in the last cell. No
    // cell is negative, so the reading that turns negatives into 0 can still give the same board
    // back.
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 8; ++c) board[r][c] = (r * 7 + c * 3) % 5;
    const std::string text = MatrixParser::ParseMatrixToStr(board);
    const std::regex entry(R"((\d+):(\d+)=(\d+);)");
    // A default-built regex iterator marks the end, so the distance is the number of entries
    // found: 10 rows times 8 columns.
    EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), entry), std::sregex_iterator()),
              80);
    // With start position 0, rfind can match nowhere but at the very beginning, so this is a
    // prefix check.
    EXPECT_EQ(text.rfind("0:0=", 0), 0u) << "row 0 first";
    EXPECT_NE(text.find("9:7="), std::string::npos);
    const auto parsed = MatrixParser::ParseStrToMatrix(text, 10, 8);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.matrix, board);
}

TEST(MatrixParserTest, CellsNoEntryNamesAndNegativeValuesReadZero) {
    const auto empty = MatrixParser::ParseStrToMatrix("", 3, 2);
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(empty.matrix, (MatrixGroup{{0, 0}, {0, 0}, {0, 0}}));
    // The minus sign is no word character: the entry does not match and its cell stays 0.
    const auto holes = MatrixParser::ParseStrToMatrix("0:0=4;0:1=-1;1:0=2;", 2, 2);
    ASSERT_TRUE(holes.ok());
    EXPECT_EQ(holes.matrix, (MatrixGroup{{4, 0}, {2, 0}}));
    // Our own reading for boards with holes keeps them.
    const auto kept = MatrixParser::ParseStrToMatrixKeepEmpty("0:0=4;0:1=-1;1:0=2;", 2, 2);
    ASSERT_TRUE(kept.ok());
    // Cell 1:1 has no entry at all and still reads -1, so in this reading a missing cell and a
    // cell written as -1 look the same.
    EXPECT_EQ(kept.matrix, (MatrixGroup{{4, -1}, {2, -1}}));
}

TEST(MatrixParserTest, BadEntriesAndSizesAbortTheParse) {
    // Each error is only a part of the expected message. In the first case 0:0 is valid and row 2
    // is not, as a board of 2 rows ends at row 1; 99999999999 is made of digits but does not fit a
    // 32-bit int.
    const struct {
        const char* text;
        int rows, columns;
        const char* error;
    } cases[] = {
        {"0:0=1;2:0=1;", 2, 2, "outside the 2 x 2 board"},
        {"0:5=1;", 2, 2, "outside"},
        {"0:x=1;", 2, 2, "not made of decimal numbers"},
        {"0:0=1_2;", 2, 2, "not made of decimal numbers"},
        {"0:0=99999999999;", 2, 2, "not made of decimal numbers"},
        {"", 0, 4, "outside 1 ... 40"},
        {"", 41, 4, "outside 1 ... 40"},
        {"", 4, 100000, "outside 1 ... 40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = MatrixParser::ParseStrToMatrix(c.text, c.rows, c.columns);
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
        // A failed parse hands out no half-filled board, even when earlier entries were good.
        EXPECT_TRUE(parsed.matrix.empty());
    }
}

TEST(MatrixParserTest, EntriesAreFoundWhereverThePatternMatchesAndLongWordsAreCheap) {
    // In the second case the value ends at the second equals sign, and the last entry counts
    // without its semicolon. In the third the leading minus is skipped and 1:0=2 is read. In the
    // fourth -3 is kept as it is, while a minus without digits makes no entry.
    const struct {
        std::string text;
        bool keepEmpty;
        MatrixGroup expected;
    } cases[] = {
        // A word before the entry is skipped as a whole; the entry after it still counts.
        {"a:0:1=3;", false, {{0, 3}, {0, 0}}},
        {"0:0=1=2;1:1=4", false, {{1, 0}, {0, 4}}},
        {"-1:0=2;", false, {{0, 0}, {2, 0}}},
        {"1:1=-3;0:0=-", true, {{-1, -1}, {-1, -3}}},
        // A word tens of thousands of characters long (a received text may be that long): no entry, and
        // no stack overflow in the matcher.
        {std::string(300000, '7') + ":", false, {{0, 0}, {0, 0}}},
        {std::string(300000, 'w') + ":1;", true, {{-1, -1}, {-1, -1}}},
    };
    for (const auto& c : cases) {
        // The trace takes the first 20 characters, since some of the texts are 300000 long.
        SCOPED_TRACE(c.text.substr(0, 20));
        const auto parsed = c.keepEmpty ? MatrixParser::ParseStrToMatrixKeepEmpty(c.text, 2, 2)
                                        : MatrixParser::ParseStrToMatrix(c.text, 2, 2);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        EXPECT_EQ(parsed.matrix, c.expected);
    }
    const auto overflow = MatrixParser::ParseStrToMatrix("0:0=" + std::string(300000, '1'), 2, 2);
    EXPECT_NE(overflow.error.find("not made of decimal numbers"), std::string::npos);
    EXPECT_LT(overflow.error.size(), 200u) << "the error quotes the start of the entry only";
}

TEST(BoardHashLedgerTest, AMoveIsComparedOnceBothHashesAreKnown) {
    const auto a = MatrixParser::HashMatrix({{0, 1}, {2, -1}});
    EXPECT_EQ(a, MatrixParser::HashMatrix({{0, 1}, {2, -1}}));
    // The same values with two cells swapped must hash differently, so the position of a value
    // counts and not just the set of values.
    EXPECT_NE(a, MatrixParser::HashMatrix({{0, 1}, {-1, 2}}));

    BoardHashLedger ledger;
    // The result tests false while there is nothing to report: one hash is still missing, or both
    // are equal. On a mismatch it holds the move number.
    EXPECT_FALSE(ledger.RecordMine(1, 10));
    EXPECT_FALSE(ledger.RecordTheirs(1, 10));
    // The opponent's hash may come first; a mismatch names its move.
    EXPECT_FALSE(ledger.RecordTheirs(2, 20));
    EXPECT_EQ(ledger.RecordMine(2, 21), 2);
    // A device that missed a move's settled state compares the next one.
    EXPECT_FALSE(ledger.RecordTheirs(3, 30));
    EXPECT_FALSE(ledger.RecordMine(4, 40));
    EXPECT_FALSE(ledger.RecordTheirs(4, 40));
    // Moves 1, 2 and 4 have both hashes. Move 3 has only the opponent's and is not counted.
    EXPECT_EQ(ledger.Compared(), 3);
    EXPECT_EQ(ledger.Mismatches(), 1);
}

TEST(MatchmakingFormatTest, RoomNamesAndTheWaitingClock) {
    // A fixed seed makes the 200 names the same on each run, so a failure can be repeated.
    platform::Random::Seed(5);
    for (int i = 0; i < 200; ++i) {
        const std::string name = bubbles::LauncherMultiplayerRework::NewRoomName();
        ASSERT_TRUE(std::regex_match(name, std::regex("Room [1-9][0-9]{3}"))) << name;
    }
    const struct {
        float time;
        const char* shown;
    } cases[] = {{0.0f, "0:00"}, {1.0f, "0:01"}, {59.9f, "0:59"}, {65.0f, "1:05"}, {600.0f, "10:00"}};
    // Fractions are cut off, not rounded: 59.9 shows 0:59. Minutes carry no leading zero.
    for (const auto& c : cases) EXPECT_EQ(bubbles::LauncherTimer::FormatTime(c.time), c.shown);
}

TEST(OnlineConfigTest, TheGamesFileLoadsAndBadValuesKeepTheBuiltInOnes) {
    const bubbles::OnlineConfig shipped = bubbles::LoadOnlineConfig();
    EXPECT_GT(shipped.notFoundMin, shipped.waitingTime) << "the give-up message comes after the fallback";
    testing_support::TempDir dir;
    const struct {
        const char* json;
        const char* error;
    } cases[] = {{R"({"notFoundMin": 40, "notFoundMax": 30})", "below notFoundMax"},
                 {R"({"joinAiSec": -1})", "must not be negative"},
                 {R"({"waitingTime": "soon"})", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the reader opens the file. Each case overwrites the file of the one before.
        std::ofstream(dir / "online.json") << c.json;
        bubbles::OnlineConfig config;
        std::string error;
        EXPECT_FALSE(bubbles::ReadOnlineConfig(dir / "online.json", config, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // A freshly built config gives the expected value, so the test holds when the built-in
        // default changes.
        EXPECT_EQ(config.waitingTime, bubbles::OnlineConfig{}.waitingTime);
    }
}
