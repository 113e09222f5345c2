/*
 * Checks the slot positions a layer takes from a board's first and last rows, then, on a layer
 * with hand-written slots, the search for the slot nearest to a point.
 */
#include "board/bubble_sides_layer_coordinat.h"

#include "board_fixture.h"
#include "generation/bubble_game_setting.h"

using bubbles::BubbleSidesLayerCoordinat;
using platform::Vec2;

class SidesLayerTest : public BoardTest {};

TEST_F(SidesLayerTest, SlotsLieOnThePresetsTopAndLastRow) {
    Board(BoardText({"000", "111", "222", "333"}));
    Frames(1);
    const auto& layer = *BubbleSidesLayerCoordinat::instance;
    ASSERT_EQ(layer.topCoordinat.size(), 3u);
    ASSERT_EQ(layer.bottomCoordinat.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(layer.topCoordinat[i], bubbles::CellWorldPosition(i, 0));
        EXPECT_NEAR((layer.bottomCoordinat[i] - bubbles::CellWorldPosition(i, 3)).Length(), 0.0f, 1e-5f);
    }
}

TEST_F(SidesLayerTest, NearestSlotKeepsTheLowerIndexOnTiesAndFallsBackToZero) {
    auto& layer = platform::World::Get().CreateObject("Layer").AddComponent<BubbleSidesLayerCoordinat>();
    layer.topCoordinat = {{0.0f, 0.0f}, {2.0f, 0.0f}, {4.0f, 0.0f}};
    // Two bottom slots against three top ones, so an index taken from the wrong list shows up.
    layer.bottomCoordinat = {{0.0f, -5.0f}, {2.0f, -5.0f}};
    struct Case {
        Vec2 point;
        int top, bottom;
    };
    for (const Case c : {Case{{1.0f, 0.0f}, 0, 0}, Case{{3.0f, 1.0f}, 1, 1}, Case{{3.9f, -5.0f}, 2, 1},
                         Case{{20000.0f, 0.0f}, 0, 0}, Case{{2.1f, -4.0f}, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        // (1,0) is equally far from top slots 0 and 1, so 0 wins; (3,1) ties slots 1 and 2, so 1
        // wins. For (20000,0) slot 2 is the nearest, yet the answer is 0: so distant a point gets
        // the fallback.
        EXPECT_EQ(layer.GetTopLayerIndex(c.point), c.top);
        EXPECT_EQ(layer.GetBottomLayerIndex(c.point), c.bottom);
        EXPECT_EQ(layer.GetTopLayerPosition(c.point), layer.topCoordinat[static_cast<size_t>(c.top)]);
    }
    layer.topCoordinat.clear();
    EXPECT_EQ(layer.GetTopLayerIndex({1.0f, 1.0f}), 0);
    // With no slots the index 0 points at nothing, so the position returned is the point itself.
    EXPECT_EQ(layer.GetTopLayerPosition({1.0f, 1.0f}), (Vec2{1.0f, 1.0f}));
}
