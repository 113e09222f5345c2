/*
 * Drives a bubble board through scripted taps and simulated frames, then checks what was selected,
 * popped, scored, refilled and logged. Boards are mostly drawn as rows of digits, where the
 * character index is x, the row index is y, row 0 is the top and a dot is a free cell. A first tap
 * selects a group of equal neighbours and a second tap on that group pops it. Selection, bubbles
 * and settings sit in global instances, so the helpers read live state. Pops and falls take many
 * frames, so tests settle the board or poll frame by frame before comparing it.
 */
#include <map>

#include "../board/board_fixture.h"
#include "board/bubble_global_container.h"
#include "board/bubble_mover_down_system.h"
#include "board/bubble_sides_layer_coordinat.h"
#include "board/bubble_visual_container.h"
#include "board/matrix_controller.h"
#include "board/matrix_static.h"
#include "generation/bubble_game_setting.h"
#include "generation/preset_config.h"
#include "match/bubble_global_game_state.h"
#include "match/bubble_global_score.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "sound/sounds_manager.h"
#include "sound/sounds_play.h"
#include "tapgame/bubble_line_creator.h"
#include "tapgame/bubble_tap_game_controller.h"
#include "tapgame/tapgame_config.h"

using bubbles::BubbleRef;
using bubbles::MatrixStatic;

namespace {
BubbleRef At(int x, int y) { return MatrixStatic::GetBubbleInMatrixPosition({x, y}); }
// Returns the live list by reference, so each call shows the selection as it is now, in the order
// the bubbles were added.
std::vector<BubbleRef>& Selected() { return bubbles::BubbleGlobalContainer::Instance->SelectedBubbles; }

// Hands out one sprite per name. The static map keeps them between calls and tests, so asking
// twice for a name gives the same object. Indexing the map inserts a null entry for a new name,
// which is then filled through the reference.
platform::SpriteRef AnySprite(const std::string& name) {
    static std::map<std::string, platform::SpriteRef> made;
    auto& s = made[name];
    if (!s) {
        auto sprite = std::make_shared<platform::Sprite>();
        sprite->name = name;
        s = sprite;
    }
    return s;
}

// True while at least one mover has its repos flag set; used to catch the board in mid-fall.
bool AnyMoving() {
    for (auto* m : platform::FindObjectsOfType<bubbles::BubbleMoverDownSystem>())
        if (m->repos) return true;
    return false;
}
}  // namespace

class TapGameTest : public BoardTest {
  protected:
    // Takes the options by value, so the caller's copy stays as it was; a sprite source set there
    // is replaced. The settle check is an EXPECT because ASSERT macros cannot be used in a
    // function that returns a value.
    bubbles::TapGameScene WithArt(const std::vector<std::string>& rows,
                                  bubbles::TapGameSceneOptions options = {}) {
        options.sprites = AnySprite;
        auto scene = Board(BoardText(rows), options);
        EXPECT_TRUE(Settle());
        return scene;
    }
};

TEST_F(TapGameTest, FirstTapSelectsSecondPopsAndTapsDuringThePopAreIgnored) {
    auto scene = WithArt({"001", "231"});
    Tap(0, 0);
    // The tapped bubble comes first and its neighbour after it; the vector comparison depends on
    // that order.
    EXPECT_EQ(Selected(), (std::vector<BubbleRef>{At(0, 0), At(1, 0)}));
    // The second tap lands on the other bubble of the pair: popping needs a member of the
    // selection, not the same bubble again.
    Tap(1, 0);
    EXPECT_TRUE(scene.tapController->_isWaiting);
    // A tap while the pop plays changes nothing, not even the selection.
    Tap(2, 0);
    EXPECT_EQ(Selected().size(), 2u);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(bubbles::TapBoardText(), BoardText({"..1", "231"}));
    EXPECT_EQ(scene.score->Score(), 40);
}

TEST_F(TapGameTest, ALoneBubbleClearsTheSelectionOnlyOnASettledBoard) {
    WithArt({"0012", "3344", "5011"});
    Tap(0, 0);
    ASSERT_EQ(Selected().size(), 2u);
    Tap(1, 2);  // a lone bubble
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(LogCount("<color=blue>DeselectAll</color>"), 2);

    // While the board moves: a new group replaces the selection, a lone bubble or empty space leaves it.
    bubbles::BubbleGameSetting::Instance->CurrentBubbleSettingsPreset.speed = 0.5f;
    // Popping the two 3s in row 1 lets the two 0s above them fall. The speed is lowered beforehand
    // so that this fall is still running during the next three taps.
    Tap(0, 1);
    Tap(0, 1);
    for (int i = 0; i < 120 && !AnyMoving(); ++i) Frames(1);
    ASSERT_TRUE(AnyMoving());
    bubbles::BubbleTapGameController::instance->TapBubble(At(3, 2));
    EXPECT_EQ(Selected(), (std::vector<BubbleRef>{At(3, 2), At(2, 2)}));
    // The 5 at the bottom left has no equal neighbour, so this is the lone-bubble case in
    // mid-motion.
    bubbles::BubbleTapGameController::instance->TapBubble(At(0, 2));
    EXPECT_EQ(Selected().size(), 2u);
    bubbles::BubbleTapGameController::instance->TapSomeWere();
    EXPECT_EQ(Selected().size(), 2u);
    ASSERT_TRUE(Settle(3000));
    bubbles::BubbleTapGameController::instance->TapSomeWere();
    EXPECT_TRUE(Selected().empty());
}

TEST_F(TapGameTest, TapsThroughThePlayersInputSelectAndPop) {
    WithArt({"01", "01"});
    ASSERT_TRUE(bubbles::TapCellThroughInput(1, 1));
    Frames(2);
    EXPECT_EQ(Selected().size(), 2u);
    ASSERT_TRUE(bubbles::TapCellThroughInput(1, 0));
    Frames(2);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(bubbles::TapBoardText(), BoardText({"0.", "0."}));
    // A click on empty space deselects on a settled board.
    bubbles::TapCellThroughInput(0, 0);
    Frames(2);
    bubbles::TapCellThroughInput(1, 0);
    Frames(2);
    EXPECT_TRUE(Selected().empty());
}

// Popping the four 0s drops 1 and 2 to the bottom row and leaves two free cells in each of the two
// columns.
TEST_F(TapGameTest, RefillDropsANewBubbleIntoEveryFreeTopCellOncePerCycle) {
    bubbles::TapGameSceneOptions options;
    options.refill = true;
    auto scene = WithArt({"12", "00", "00"}, options);
    const float respawn = scene.refill->RespawnSec;
    const float above = scene.refill->offsetY;
    Tap(0, 2);
    Tap(0, 2);
    // Waits up to two seconds, at 60 frames each, for the fall to begin, so the count taken next
    // no longer includes the popped bubbles.
    for (int i = 0; i < 120 && MatrixStatic::EndMoveAllBubble; ++i) Frames(1);
    const size_t before = bubbles::BubbleGlobalContainer::Instance->AllBubbles.size();
    // The next cycle sees both top cells free and creates one bubble above each.
    std::vector<platform::Vec2> created;
    for (int i = 0; i < static_cast<int>(respawn * 60) + 2 && created.empty(); ++i) {
        // New objects are appended to the world's list, so the indexes from the old size onward
        // are those made in this frame. The outer loop ends at the first frame that yields a
        // bubble, so both must appear in the same frame, column 0 first.
        const size_t objects = platform::World::Get().objects().size();
        Frames(1);
        for (size_t k = objects; k < platform::World::Get().objects().size(); ++k) {
            auto& o = *platform::World::Get().objects()[k];
            if (o.GetComponent<bubbles::BubbleBehaviour>()) created.push_back(o.position());
        }
    }
    ASSERT_EQ(created.size(), 2u);
    for (int x = 0; x < 2; ++x) {
        const platform::Vec2 top = bubbles::CellWorldPosition(x, 0);
        EXPECT_NEAR(created[static_cast<size_t>(x)].x, top.x, 1e-4f);
        // The tolerance is wider than for x because the position is read after the frame has run.
        EXPECT_NEAR(created[static_cast<size_t>(x)].y, top.y + above, 0.1f)
            << "created offsetY above its cell";
    }
    // One bubble per free top cell and cycle: two cycles refill the two emptied rows.
    Frames(static_cast<int>(respawn * 60 * 3));
    ASSERT_TRUE(Settle(3000));
    EXPECT_EQ(bubbles::BubbleGlobalContainer::Instance->AllBubbles.size(), before + 4);
    EXPECT_EQ(bubbles::TapBoardText().find("=-1"), std::string::npos) << "refill fills the board back up";
}

// With the shipped refill and motion values: a column popped three deep is full again in about half a
// second, and no two bubbles of a column ever cover each other on the way.
TEST_F(TapGameTest, AShippedRefillClosesAPoppedColumnQuicklyWithoutOverlaps) {
    bubbles::TapGameSceneOptions options;
    options.refill = true;
    options.motion = bubbles::TypeRepositions::Rows;
    auto scene = WithArt({"012", "023", "034", "145"}, options);
    const float cell = bubbles::CellWorldPosition(1, 0).x - bubbles::CellWorldPosition(0, 0).x;
    // Height a bubble's picture covers, in world units. Two centres in one column closer than this
    // would overlap.
    const float picture = cell * bubbles::LoadPresetConfig().pictureScale;
    Tap(0, 1);
    Tap(0, 1);
    for (int i = 0; i < 120 && MatrixStatic::IsOccupied(At(0, 0)); ++i) Frames(1);
    ASSERT_FALSE(MatrixStatic::IsOccupied(At(0, 0))) << "the pop opened the column";
    int frames = 0;
    // Occupied cells alone are not enough, since a bubble can hold its cell while still travelling
    // to it; hence the second pass over the movers.
    auto columnFull = [] {
        for (int y = 0; y < 4; ++y)
            if (!MatrixStatic::IsOccupied(At(0, y))) return false;
        for (int y = 0; y < 4; ++y)
            if (auto* m = At(0, y)->GetComponent<bubbles::BubbleMoverDownSystem>(); m && m->repos)
                return false;
        return true;
    };
    for (; frames < 120 && !columnFull(); ++frames) {
        Frames(1);
        std::vector<platform::Vec2> column;
        // Picks the column's bubbles by x, using the bottom bubble as reference because nothing
        // below it can make it fall. Destroyed ones are skipped.
        for (const BubbleRef& b : bubbles::BubbleGlobalContainer::Instance->AllBubbles)
            if (b.alive() && !b->IsDestroy &&
                std::abs(b->gameObject().position().x - At(0, 3)->gameObject().position().x) < 1e-3f)
                column.push_back(b->gameObject().position());
        for (size_t i = 0; i < column.size(); ++i)
            for (size_t k = i + 1; k < column.size(); ++k)
                ASSERT_GE(std::abs(column[i].y - column[k].y), picture - 1e-3f) << "frame " << frames;
    }
    EXPECT_TRUE(columnFull());
    // 36 frames at 60 per second are 0.6 s, counted from the moment the top cell became free.
    EXPECT_LE(frames, 36) << "the column took " << frames / 60.0f << " s";
}

TEST_F(TapGameTest, NoBubbleDropsInAfterTheMatchHasEnded) {
    bubbles::TapGameSceneOptions options;
    options.refill = true;
    WithArt({"00", "12"}, options);
    Tap(0, 0);
    Tap(0, 0);  // top row popped: both top cells will want a new bubble
    // The match ends while the pop is still under way, before the refill has had its turn.
    bubbles::BubbleGlobalGameState::Instance->SetEndGame();
    const int before = bubbles::BubbleBehaviour::LiveCount();
    size_t objects = platform::World::Get().objects().size();
    for (int i = 0; i < 3 * 60; ++i) {
        Frames(1);
        const auto& all = platform::World::Get().objects();
        for (size_t k = objects; k < all.size(); ++k)
            ASSERT_EQ(all[k]->GetComponent<bubbles::BubbleBehaviour>(), nullptr)
                << "a bubble dropped in at frame " << i;
        // Moves the mark forward so that each frame checks just the objects it added.
        objects = all.size();
    }
    EXPECT_LE(bubbles::BubbleBehaviour::LiveCount(), before);
    // Ending the match also empties the board within these three seconds.
    EXPECT_TRUE(bubbles::BubbleGlobalContainer::Instance->AllBubbles.empty());
}

TEST_F(TapGameTest, AHeldPressSelectsOnceAndOnlyANewPressPops) {
    WithArt({"01", "01"});
    const platform::Vec2 at = platform::Camera::main()->WorldToScreenPoint(bubbles::CellWorldPosition(1, 1));
    platform::Input::InjectMouseDown(at);
    Frames(30);  // held for half a second
    EXPECT_EQ(Selected().size(), 2u);
    EXPECT_EQ(bubbles::TapBoardText(), BoardText({"01", "01"})) << "holding is not a second tap";
    platform::Input::InjectMouseUp(at);
    Frames(2);
    EXPECT_EQ(bubbles::TapBoardText(), BoardText({"01", "01"}));
    // Press and release arrive with no frame between them and must still count as one tap.
    platform::Input::InjectMouseDown(at);
    platform::Input::InjectMouseUp(at);
    Frames(2);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(bubbles::TapBoardText(), BoardText({"0.", "0."}));
}

TEST_F(TapGameTest, LineRefillWaitsForTheWholeTopRowToBeFree) {
    bubbles::TapGameSceneOptions options;
    options.refill = true;
    // All four bubbles differ, so a group of one has to be selectable for the taps below to pop
    // anything.
    options.needSelectBubble = 1;
    auto scene = WithArt({"12", "34"}, options);
    scene.refill->CurrentType = bubbles::TypeCreate::Line;
    // The product is cut to whole frames, so one is added to cover a full respawn period.
    const int cycle = static_cast<int>(scene.refill->RespawnSec * 60) + 1;
    Tap(0, 0);
    Tap(0, 0);
    ASSERT_TRUE(Settle());
    Frames(3 * cycle);
    EXPECT_EQ(bubbles::TapBoardText(), BoardText({".2", "34"})) << "one free top cell is not a line";
    Tap(1, 0);
    Tap(1, 0);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(bubbles::TapBoardText(), BoardText({"..", "34"}));
    Frames(cycle);
    ASSERT_TRUE(Settle(3000));
    const std::string text = bubbles::TapBoardText();
    EXPECT_EQ(text.find("=-1"), std::string::npos) << text;
}

// The 1s form the largest group with 6 bubbles, against 3 for the 0s and 2 for the 3s. Popping
// them scores 120, the same 20 per bubble as the 40 for a pair in the first test.
TEST_F(TapGameTest, AutoplayPopsTheBestGroupOnlyOnASettledBoard) {
    auto scene = WithArt({"0011", "0211", "3311"});
    EXPECT_TRUE(bubbles::AutoplayTurn(true));
    EXPECT_FALSE(bubbles::AutoplayTurn(true)) << "not while the pop is under way";
    ASSERT_TRUE(Settle());
    EXPECT_EQ(bubbles::TapBoardText(), BoardText({"00..", "02..", "33.."}));
    const nlohmann::json state = bubbles::TapGameState();
    EXPECT_TRUE(state["settled"].get<bool>());
    EXPECT_EQ(state["moves"].get<int>(), 2);
    EXPECT_EQ(state["score"].get<int>(), 120);
    EXPECT_EQ(state["board"].get<std::string>(), bubbles::TapBoardText());
}

TEST_F(TapGameTest, BoardTextIsCheckedBeforeAnythingIsBuilt) {
    struct Case {
        const char* text;
        bool ok;
    };
    // Accepted: -1 for a free cell, spaces around the parts and a missing last semicolon.
    // Rejected: a missing or wrong separator, non-numbers, trailing letters, out-of-range kinds or
    // positions, and empty text. The error must be filled exactly when parsing fails.
    for (const Case c :
         {Case{"0:0=1;0:1=-1;", true}, Case{" 1:2 = 3 ; ", true}, Case{"0:0=1", true}, Case{"0:0;", false},
          Case{"a:0=1;", false}, Case{"0:0=1x;", false}, Case{"0:0=9;", false}, Case{"-1:0=1;", false},
          Case{"0:99=1;", false}, Case{"", false}, Case{"0-0=1;", false}}) {
        SCOPED_TRACE(c.text);
        bubbles::MatrixGroup m;
        std::string error;
        EXPECT_EQ(bubbles::ParseBoardText(c.text, m, error), c.ok) << error;
        EXPECT_EQ(error.empty(), c.ok);
    }
    bubbles::MatrixGroup m;
    std::string error;
    ASSERT_TRUE(bubbles::ParseBoardText("1:2=3;", m, error));
    // The first number picks the outer index and the second the inner one, so 1:2=3 gives a 2 by 3
    // matrix whose unnamed cells are -1.
    EXPECT_EQ(m, (bubbles::MatrixGroup{{-1, -1, -1}, {-1, -1, 3}}));
    bubbles::TapGameSceneOptions bad;
    bad.board = "0:0=banana;";
    const auto scene = bubbles::BuildTapGameBoard(bad);
    EXPECT_FALSE(scene.error.empty());
    EXPECT_FALSE(scene.board.alive());
}

TEST_F(TapGameTest, EveryPoppingTapAsksTheSoundManagerForBoom1) {
    // A catalogue without "boom1": the manager's error line shows each request for it.
    auto& sounds = platform::World::Get().CreateObject("Sounds");
    sounds.AddComponent<shell::SoundsManager>();
    platform::World::Get().CreateObject("SoundsPlay").AddComponent<shell::SoundsPlay>();
    WithArt({"0011", "2233"});
    // Log text expected for one failed lookup. The counts below are cumulative: 0 after selecting,
    // 1 after the first pop, 2 after the second.
    const std::string request = std::string(shell::SoundsManager::kUnknownNameLog) + "boom1";
    Tap(0, 0);
    EXPECT_EQ(LogCount(request), 0) << "selecting is silent";
    Tap(0, 0);
    EXPECT_EQ(LogCount(request), 1);
    ASSERT_TRUE(Settle());
    Tap(2, 1);
    Tap(2, 1);
    EXPECT_EQ(LogCount(request), 2);
}

// Scenes are built with their components' Awake held back until the whole scene exists.
TEST_F(TapGameTest, ABoardBuiltInsideASceneBuildStartsFromItsText) {
    // The stored count is lower than the six presets expected at the end, so the kinds in the
    // board text have to prevail over it.
    platform::Prefs::SetInt("bubbleCount", 4);
    const std::string text = BoardText({"05", "50"});
    // The text is captured by value because the builder runs later, when the scene is loaded.
    platform::SceneManager::Register("Board", [text] {
        bubbles::TapGameSceneOptions options;
        options.board = text;
        options.refill = false;
        options.unlimitedTime = true;
        bubbles::BuildTapGameBoard(options);
    });
    ASSERT_TRUE(platform::SceneManager::LoadSceneNow("Board"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(bubbles::TapBoardText(), text);
    EXPECT_EQ(bubbles::BubbleGameSetting::Instance->_currentBubblePreset->Bubbles.size(), 6u)
        << "a board with kind 5 needs all six colours";
}
