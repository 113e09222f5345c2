/*
 * Takes bubbles from selection through popping to removal on small tap boards, checking the score,
 * the bubble lists, the pop animation and the highlight on the way. Most tests build a board from
 * rows of text, step frames until the game has reacted, then read the matrix back as text and
 * compare it. The game state sits in single instances, so Board or WithArt has to run before a
 * test asks for a bubble or a list.
 */
#include <map>

#include "board/bubble_destroyer.h"
#include "board/bubble_global_container.h"
#include "board/bubble_sprite_animation.h"
#include "board/bubble_visual_container.h"
#include "board/bubble_visulise_tap.h"
#include "board/matrix_controller.h"
#include "board/matrix_static.h"
#include "board_fixture.h"
#include "generation/bubble_game_setting.h"
#include "match/bubble_global_game_state.h"
#include "match/bubble_global_score.h"
#include "platform/sprite_renderer.h"
#include "tapgame/bubble_tap_game_controller.h"

using bubbles::BubbleRef;
using bubbles::MatrixStatic;

namespace {
BubbleRef At(int x, int y) { return MatrixStatic::GetBubbleInMatrixPosition({x, y}); }

// A sprite for every name asked for, the same one each time.
struct FakeArt {
    std::map<std::string, platform::SpriteRef> sprites;
    platform::SpriteRef operator()(const std::string& name) {
        // Indexing the map adds an empty entry for a new name, and the reference lets that same
        // entry be filled below, so a second request finds the sprite.
        auto& s = sprites[name];
        if (!s) {
            auto sprite = std::make_shared<platform::Sprite>();
            sprite->name = name;
            s = sprite;
        }
        return s;
    }
};

// Hands out the live list rather than a copy, so a test can also replace the selection by
// assigning to it.
std::vector<BubbleRef>& Selected() { return bubbles::BubbleGlobalContainer::Instance->SelectedBubbles; }
std::vector<BubbleRef>& All() { return bubbles::BubbleGlobalContainer::Instance->AllBubbles; }
}  // namespace

class BubbleLifecycleTest : public BoardTest {
  protected:
    bubbles::TapGameScene WithArt(const std::vector<std::string>& rows) {
        bubbles::TapGameSceneOptions options;
        // Passed by reference: a copied FakeArt would fill its own map, and the board's sprites
        // would not be the ones this fixture holds.
        options.sprites = std::ref(art);
        auto scene = Board(BoardText(rows), options);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns the scene.
        EXPECT_TRUE(Settle());
        return scene;
    }
    FakeArt art;
};

TEST_F(BubbleLifecycleTest, TheDestroyerPopsTheSelectionAndScoresTenABubble) {
    WithArt({"00", "01", "00"});
    bubbles::MatrixController::Instance->CheckSelectedGroup(At(0, 0), 2);
    // The five 0s are joined around the 1 at (1,1), so at 10 points each they give the 50 expected
    // below.
    ASSERT_EQ(Selected().size(), 5u);
    const int before = bubbles::BubbleGlobalScore::instance->Score();
    bubbles::BubbleDestroyer::Instance->DestroySelectedBubbles();
    Frames(1);
    EXPECT_EQ(bubbles::BubbleGlobalScore::instance->Score(), before + 50);
    EXPECT_TRUE(At(0, 0)->visualContainer->SequenceBubble->IsPlaying());
    EXPECT_EQ(All().size(), 6u) << "still there while the pop plays";
    // The cap of 120 frames turns a pop that does not finish into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 120 && All().size() > 1; ++i) Frames(1);
    EXPECT_EQ(All().size(), 1u);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(bubbles::TapBoardText(), BoardText({"..", ".1", ".."}));
}

TEST_F(BubbleLifecycleTest, ASelectionBelowTheMinimumIsDroppedAndTheTapControllerCarriesOn) {
    WithArt({"01", "23"});
    auto& controller = *bubbles::BubbleTapGameController::instance;
    // A lone bubble in the selection (the minimum is 2): tapping it asks for a pop that will not happen.
    Selected() = {At(0, 0)};
    controller.TapBubble(At(0, 0));
    EXPECT_TRUE(controller._isWaiting);
    Frames(3);
    // The wait has to end although no bubble was removed.
    EXPECT_FALSE(controller._isWaiting);
    EXPECT_TRUE(Selected().empty());
    // Only the tap's own +10 per selected bubble; the destroyer scores nothing for a pop it refused.
    EXPECT_EQ(bubbles::BubbleGlobalScore::instance->Score(), 10);
    EXPECT_FALSE(At(0, 0)->visualContainer->SequenceBubble->IsPlaying());
    EXPECT_EQ(bubbles::TapBoardText(), BoardText({"01", "23"}));
}

TEST_F(BubbleLifecycleTest, ASequenceShowsEachSpriteForAFrameIntervalThenEnds) {
    auto& o = platform::World::Get().CreateObject("Seq");
    auto& renderer = o.AddComponent<platform::SpriteRenderer>();
    auto& seq = o.AddComponent<bubbles::BubbleSpriteAnimation>();
    seq.FPS = 10.0f;
    for (int i = 0; i < 5; ++i) seq.seqBoom.push_back(art("frame_" + std::to_string(i)));
    int ends = 0;
    seq.OnEndAnimation.Add(&seq, "count", [&ends] { ++ends; });
    Frames(1);
    seq.PlayAnimation();
    const double start = platform::Time::timeAsDouble();
    std::vector<std::string> shown;
    while (ends == 0 && platform::Time::timeAsDouble() - start < 2.0) {
        Frames(1);
        // A picture can stay up for several frames, so a name is noted when it differs from the
        // last one noted. The list then shows both the order and a skipped picture.
        if (renderer.sprite && (shown.empty() || shown.back() != renderer.sprite->name))
            shown.push_back(renderer.sprite->name);
    }
    const double length = platform::Time::timeAsDouble() - start;
    EXPECT_EQ(ends, 1);
    // Five pictures at 10 per second take 0.5 s. The tiny allowance covers rounding in the clock,
    // and the upper limit leaves less than one further interval of 0.1 s.
    EXPECT_GE(length, 0.5 - 1e-6);
    EXPECT_LT(length, 0.6);
    EXPECT_EQ(shown, (std::vector<std::string>{"frame_0", "frame_1", "frame_2", "frame_3", "frame_4"}));
    EXPECT_FALSE(seq.IsPlaying());
}

TEST_F(BubbleLifecycleTest, TheHighlightFollowsTheSelectionAndFadesThePreviousOneOut) {
    auto scene = WithArt({"00", "11"});
    const auto glow = [](const BubbleRef& b) { return b->visualContainer->SpriteForSelect->color; };
    const platform::Color on = scene.highlight->EndColor, off = scene.highlight->StartColor;
    Tap(0, 0);
    Frames(60);
    // The tap was on (0,0) but its partner (1,0) is read, which shows that the glow covers the
    // group and not just the tapped bubble.
    EXPECT_NEAR(glow(At(1, 0)).a, on.a, 0.01f);
    EXPECT_NEAR(glow(At(0, 1)).a, off.a, 0.01f);
    Tap(0, 1);
    Frames(60);
    EXPECT_NEAR(glow(At(1, 1)).a, on.a, 0.01f);
    EXPECT_NEAR(glow(At(0, 0)).a, off.a, 0.01f);
}

TEST_F(BubbleLifecycleTest, TheEndOfTheMatchPopsEveryBubbleSelectedOrNot) {
    WithArt({"001", "231"});
    Tap(0, 0);
    ASSERT_EQ(Selected().size(), 2u);
    bubbles::BubbleGlobalGameState::Instance->SetEndGame();
    // The single bubble of kind 3, outside the selected pair. The handle is kept because its cell
    // no longer leads to it once it is gone.
    const BubbleRef any = At(1, 1);
    Frames(1);
    any->DestroyBubble();  // again while it plays: starts over, still ends once
    for (int i = 0; i < 120 && !All().empty(); ++i) Frames(1);
    EXPECT_TRUE(All().empty());
    EXPECT_FALSE(any.alive());
    EXPECT_EQ(bubbles::TapBoardText(), BoardText({"...", "..."}));
}

TEST_F(BubbleLifecycleTest, ABubbleWithoutPopPicturesStillPops) {
    // No art at all: the sequences are empty, so each ends after one frame interval.
    Board(BoardText({"00", "12"}));
    ASSERT_TRUE(Settle());
    Tap(0, 0);
    Tap(0, 0);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(bubbles::TapBoardText(), BoardText({"..", "12"}));
}

TEST_F(BubbleLifecycleTest, ABubbleWithoutAVisualChildStillPops) {
    Board(BoardText({"00", "12"}));
    ASSERT_TRUE(Settle());
    const BubbleRef bare = At(1, 0);
    // Destroys the container's object when it hangs directly under the bubble. If the container
    // sat on the bubble's own object, the parent test would fail and null would be passed, so the
    // bubble itself would not be the one destroyed.
    platform::Destroy(bare->visualContainer->gameObject().parent() == &bare->gameObject()
                          ? &bare->visualContainer->gameObject()
                          : nullptr);
    Frames(1);
    // The tap lands on the intact partner; the bare bubble is popped as part of its group.
    Tap(0, 0);
    Tap(0, 0);
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(bare.alive());
    EXPECT_EQ(bubbles::TapBoardText(), BoardText({"..", "12"}));
}
