/*
 * Checks how boards come into being: which colour preset is picked, where each layout places its
 * bubbles, how a board is rebuilt from a matrix of kinds, and which settings files are accepted.
 * Layouts are called directly with plain templates when only positions matter, and through a
 * complete tap scene when the matrix has to be filled too. Generated objects are named
 * "row-column", while matrix cells are given as x, y, so the object "2-1" is the cell {1, 2}.
 * World content and stored preferences are shared by everything in a test, so loops reset the
 * world before they build the next case.
 */
#include <fstream>
#include <functional>

#include "../board/board_fixture.h"
#include "board/bubble_global_container.h"
#include "board/bubble_simple.h"
#include "board/matrix_static.h"
#include "generation/bubble_change_preset.h"
#include "generation/bubble_game_setting.h"
#include "generation/bubble_grid_generator.h"
#include "generation/preset_config.h"
#include "layouts/grid_simple.h"
#include "layouts/grid_variant2.h"
#include "platform/system.h"
#include "tapgame/tapgame_config.h"

using bubbles::BubblePreset;
using bubbles::BubblePresetRef;
using platform::Vec2;

namespace {
// Templates that only carry a bubble of their index's kind.
bubbles::TemplateList KindTemplates(int n) {
    // Each lambda captures k by value; a reference would leave every template pointing at a loop
    // variable that is gone by the time a layout calls it.
    bubbles::TemplateList out;
    for (int k = 0; k < n; ++k)
        out.push_back(
            [k](platform::GameObject& o) { o.AddComponent<bubbles::BubbleSimple>().BubbleGroup = k; });
    return out;
}

// Positions follow the world's object order. rfind with start 0 can match only at the beginning of
// the name, which makes it a prefix test, and objects already marked as destroyed are skipped.
std::vector<Vec2> PositionsOf(const std::string& namePrefix) {
    std::vector<Vec2> out;
    for (const auto& o : platform::World::Get().objects())
        if (!o->IsDestroyed() && o->name().rfind(namePrefix, 0) == 0) out.push_back(o->position());
    return out;
}
}  // namespace

class BoardGenerationTest : public BoardTest {};

TEST_F(BoardGenerationTest, PresetByNumberOfColours) {
    auto& change = platform::World::Get().CreateObject("Presets").AddComponent<bubbles::BubbleChangePreset>();
    // Slot i holds the preset for i + 2 colours, so the five slots serve 2 to 6 colours. The
    // counts on either side, 1 and 7, must give null rather than index outside the slots.
    for (int i = 0; i < 5; ++i) change._presets[static_cast<size_t>(i)] = std::make_shared<BubblePreset>();
    for (int n : {1, 7, 0, -3}) EXPECT_EQ(change.GetPreset(n), nullptr) << n;
    for (int n = 2; n <= 6; ++n)
        EXPECT_EQ(change.GetPreset(n), change._presets[static_cast<size_t>(n - 2)]) << n;
}

TEST_F(BoardGenerationTest, StoredColourCountPicksThePresetOrKeepsTheSceneOne) {
    struct Case {
        int stored;
        int expectedColours;
    };
    // A stored 4 or 6 lies in the range of presets and is used. 9 has no preset, so the scene's
    // own preset with 5 colours stays.
    for (const Case c : {Case{4, 4}, Case{6, 6}, Case{9, 5}}) {
        SCOPED_TRACE(c.stored);
        platform::World::Reset();
        // The count has to be stored before the board is built: the preset is checked straight
        // after the build, with no frame in between.
        platform::Prefs::SetInt("bubbleCount", c.stored);
        bubbles::TapGameSceneOptions options;
        options.refill = false;
        bubbles::BuildTapGameBoard(options);
        EXPECT_EQ(
            static_cast<int>(bubbles::BubbleGameSetting::Instance->_currentBubblePreset->Bubbles.size()),
            c.expectedColours);
    }
}

TEST_F(BoardGenerationTest, OffsetRowsAndAlternatingNewTopRows) {
    const auto templates = KindTemplates(1);
    bubbles::GridSimple layout;
    // The arguments are 3 rows by 2 columns, hence six objects. Odd rows move right by half a
    // cell: "1-0" sits at x = 0.5, while row 2 is back on the grid, with "2-1" at x = 1.0.
    layout.GenerateGrid(templates, 3, 2, 1.0f, 1.0f, {0.0f, 0.0f});
    const std::vector<Vec2> grid = PositionsOf("");
    ASSERT_EQ(grid.size(), 6u);
    EXPECT_EQ(platform::World::Get().Find("1-0")->position(), (Vec2{0.5f, -1.0f}));
    EXPECT_EQ(platform::World::Get().Find("2-1")->position(), (Vec2{1.0f, -2.0f}));

    struct Case {
        int rows;
        std::vector<float> firstX;  // x of column 0 in the first three new rows
    };
    // The row count decides the side of the first new row, and each later one takes the other side
    // so that neighbouring rows stay staggered. With 4 rows the first starts at 0.0, with 5 rows
    // at 0.5.
    for (const Case& c : {Case{4, {0.0f, 0.5f, 0.0f}}, Case{5, {0.5f, 0.0f, 0.5f}}}) {
        SCOPED_TRACE(c.rows);
        // One layout object serves all three lines of a case, since it carries the alternation
        // from call to call. A new one per case starts the sequence afresh.
        bubbles::GridSimple fresh;
        for (float x : c.firstX) {
            // Each new line names its bubbles "0-0" and "0-1" again, so the previous line must be
            // gone before Find can return the right one.
            platform::World::Reset();
            fresh.GenerateOneLine(templates, c.rows, 2, 1.0f, 1.0f, {0.0f, 3.0f});
            EXPECT_EQ(platform::World::Get().Find("0-0")->position(), (Vec2{x, 3.0f}));
            EXPECT_EQ(platform::World::Get().Find("0-1")->position(), (Vec2{x + 1.0f, 3.0f}));
        }
    }
}

// Cells wider than high (0.5 across, 0.8 down) show which offset each layout uses for which axis.
TEST_F(BoardGenerationTest, LayoutsPlaceColumnsByOffsetXAndRowsByOffsetY) {
    const auto templates = KindTemplates(1);
    const float offX = 0.5f, offY = 0.8f;
    const Vec2 start{1.0f, 2.0f};
    struct Case {
        const char* name;
        std::function<void()> generate;
        // Expected for row 2, column 1: x = 1.0 + 1 * 0.5 = 1.5 and y = 2.0 - 2 * 0.8 = 0.4.
        // Swapped offsets would give 1.8 and 1.0.
        Vec2 row2column1;
        // Row 1 is odd, so only the staggered layout adds half a cell: 1.0 + 2 * 0.5 + 0.25 =
        // 2.25, against 2.0 in the rectangles.
        Vec2 row1column2;
    };
    const bubbles::MatrixGroup kinds(3, std::vector<int>(3, 0));
    const Case cases[] = {
        {"offset rows",
         [&] { bubbles::GridSimple().GenerateGrid(templates, 3, 3, offX, offY, start); },
         {1.5f, 0.4f},
         {2.25f, 1.2f}},
        {"rectangle",
         [&] { bubbles::GridVariant2().GenerateGrid(templates, 3, 3, offX, offY, start); },
         {1.5f, 0.4f},
         {2.0f, 1.2f}},
        {"rectangle from kinds",
         [&] { bubbles::GridVariant2().GenerateGridMatrixGroup(kinds, templates, 3, 3, offX, offY, start); },
         {1.5f, 0.4f},
         {2.0f, 1.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::World::Reset();
        c.generate();
        ASSERT_NE(platform::World::Get().Find("2-1"), nullptr);
        EXPECT_NEAR(platform::World::Get().Find("2-1")->position().x, c.row2column1.x, 1e-5f);
        EXPECT_NEAR(platform::World::Get().Find("2-1")->position().y, c.row2column1.y, 1e-5f);
        EXPECT_NEAR(platform::World::Get().Find("1-2")->position().x, c.row1column2.x, 1e-5f);
        EXPECT_NEAR(platform::World::Get().Find("1-2")->position().y, c.row1column2.y, 1e-5f);
    }

    // The board's own cell mapping, both ways.
    platform::World::Reset();
    auto grid = std::make_shared<bubbles::GridPreset>();
    grid->offsetX = offX;
    grid->offsetY = offY;
    grid->startPositionForGenerate = start;
    grid->rows = 3;
    grid->colums = 3;
    platform::World::Get()
        .CreateObject("Settings")
        .AddComponent<bubbles::BubbleGameSetting>()
        ._currentGridPreset = grid;
    // {1, 2} means column 1, row 2, the same place as the object "2-1" above, so the matrix and
    // the rectangle layout have to agree on 1.5, 0.4.
    const Vec2 cell = bubbles::MatrixStatic::GenerateWorldPositionFromMatrixPositionBubble({1, 2});
    EXPECT_NEAR(cell.x, 1.5f, 1e-5f);
    EXPECT_NEAR(cell.y, 0.4f, 1e-5f);
    EXPECT_EQ(bubbles::MatrixStatic::WorldToMatrixPosition({1.5f, 0.4f}), (platform::Vec2Int{1, 2}));
}

TEST_F(BoardGenerationTest, ABoardRebuiltFromItsKindsIsTheSameBoard) {
    bubbles::TapGameSceneOptions options;
    options.rows = 6;
    options.columns = 5;
    options.refill = false;
    options.unlimitedTime = true;
    bubbles::BuildTapGameBoard(options);
    ASSERT_TRUE(Settle());
    const std::string master = bubbles::TapBoardText();
    bubbles::MatrixGroup kinds;
    std::string error;
    ASSERT_TRUE(bubbles::ParseBoardText(master, kinds, error)) << error;

    // The other device: an empty board of the same size, then the received kinds with the shared templates.
    platform::World::Reset();
    bubbles::MatrixStatic::ResetState();
    std::string empty;
    // Writes the board text by hand as row, column and kind; kind -1 stands for an empty cell.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 5; ++x) empty += std::to_string(y) + ":" + std::to_string(x) + "=-1;";
    Board(empty);
    ASSERT_TRUE(Settle());
    bubbles::BubbleGridGenerator::instance->GenerateGridMatrixMultiplayer(kinds);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(bubbles::TapBoardText(), master);
}

TEST_F(BoardGenerationTest, AMatrixThatDoesNotFitLeavesCellsEmptyInsteadOfFailing) {
    Board(BoardText({"...", "...", "..."}));
    ASSERT_TRUE(Settle());
    // Kind 9 has no template, the second row is two entries short and the last has none. The
    // usable entries 0, 1 and 2 still land in their own cells, and the six cells left over share a
    // single log line.
    const bubbles::MatrixGroup broken = {{0, 9, 1}, {2}, {}};
    bubbles::BubbleGridGenerator::instance->GenerateGridMatrix(broken);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(bubbles::TapBoardText(), BoardText({"0.1", "2..", "..."}));
    EXPECT_EQ(LogCount("GridVariant2: board matrix does not fit the templates; some cells left empty"), 1);
}

TEST_F(BoardGenerationTest, ARectangleWithoutItsHolderStillFillsTheBoard) {
    bubbles::TapGameSceneOptions options;
    options.rows = 3;
    options.columns = 3;
    options.refill = false;
    options.unlimitedTime = true;
    auto scene = bubbles::BuildTapGameBoard(options);
    // The tag is removed before Settle, because the layout looks for its holder only when the
    // scene runs.
    scene.bubbleHolder->SetTag("Untagged");
    ASSERT_TRUE(Settle());
    // "=-1" is how the board text marks an empty cell, so its absence means that every cell was
    // filled.
    EXPECT_EQ(bubbles::TapBoardText().find("=-1"), std::string::npos);
    EXPECT_EQ(LogCount("GridVariant2: no object tagged Respawn; bubbles are placed at the root"), 1);
}

TEST_F(BoardGenerationTest, ShippedSettingsReadAndBrokenOnesAreRefused) {
    bubbles::PresetConfig presets;
    bubbles::TapGameConfig tap;
    std::string error;
    EXPECT_TRUE(
        bubbles::ReadPresetConfig(platform::Application::AssetDir() + "/presets.json", presets, error))
        << error;
    EXPECT_TRUE(bubbles::ReadTapGameConfig(platform::Application::AssetDir() + "/tapgame.json", tap, error))
        << error;
    // The board fits the portrait screen (5.625 x 10 world units) below the clock and score.
    EXPECT_LE(presets.offsetX * presets.columns, 5.625f);
    // start.y is the centre of the top row, so its upper edge lies half a cell higher.
    EXPECT_LT(presets.start.y + presets.offsetY / 2, 4.5f);
    // The lowest centre is rows - 1 cells below the start and its edge another half cell, which
    // gives rows - 0.5. The screen's lower edge is at -5.
    EXPECT_GT(presets.start.y - presets.offsetY * (presets.rows - 0.5f), -5.0f);

    testing_support::TempDir dir;
    struct Case {
        const char* name;
        const char* presetsJson;
        const char* tapJson;
    };
    // Each case breaks both files in the same manner. 1e300 is a valid JSON number but fits no
    // int, and 1e39 is beyond the largest float. 4294967298 is 2^32 + 2, which cut to 32 bits
    // would look like a harmless 2, so the range has to be checked before the conversion.
    for (const Case c :
         {Case{"not json", "{ rows: ", "[1,"},
          Case{"wrong type", R"({"grid": {"rows": "many"}})", R"({"refill": {"respawnSec": "soon"}})"},
          Case{"out of range", R"({"colours": 9})", R"({"refill": {"respawnSec": 0}})"},
          Case{"unknown mode", R"({"grid": {"layout": "hex"}})", R"({"typeMoveGroup": "Down"})"},
          Case{"beyond the number type", R"({"grid": {"rows": 1e300}})",
               R"({"refill": {"respawnSec": 1e39}})"},
          Case{"wraps to a fitting size", R"({"grid": {"rows": 4294967298}})",
               R"({"highlight": {"checkBubblesSec": -1e300}})"}}) {
        SCOPED_TRACE(c.name);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the reader opens the file.
        std::ofstream(dir / "p.json") << c.presetsJson;
        std::ofstream(dir / "t.json") << c.tapJson;
        bubbles::PresetConfig p;
        bubbles::TapGameConfig t;
        // Emptied before each read, so that a message found afterwards must come from that read.
        error.clear();
        EXPECT_FALSE(bubbles::ReadPresetConfig(dir / "p.json", p, error));
        EXPECT_FALSE(error.empty());
        error.clear();
        EXPECT_FALSE(bubbles::ReadTapGameConfig(dir / "t.json", t, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(p.rows, bubbles::PresetConfig{}.rows) << "a refused file changes nothing";
    }
    EXPECT_FALSE(bubbles::ReadPresetConfig(dir / "missing.json", presets, error));
}
