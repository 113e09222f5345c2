// Each scene has a board of its own: nothing of one scene's board (cells, lists, move count, settled
// state) reaches another one, and a board that is not the active one keeps answering from its own cells.
#include "board/board_model.h"

#include "board/bubble_global_container.h"
#include "board/bubble_simple.h"
#include "board/matrix_static.h"
#include "board_fixture.h"
#include "tapgame/bubble_tap_game_controller.h"

using bubbles::BoardModel;
using bubbles::BubbleRef;
using bubbles::MatrixStatic;

namespace {
BubbleRef At(int x, int y) { return MatrixStatic::GetBubbleInMatrixPosition({x, y}); }

void RegisterBoardScene(const std::string& name, const std::string& text) {
    platform::SceneManager::Register(name, [text] {
        bubbles::TapGameSceneOptions options;
        options.board = text;
        options.refill = false;
        options.unlimitedTime = true;
        options.motion = bubbles::TypeRepositions::All;
        bubbles::BuildTapGameBoard(options);
    });
}

void Pop(int column, int row) {
    const BubbleRef b = At(column, row);
    bubbles::BubbleTapGameController::instance->TapBubble(b);
    bubbles::BubbleTapGameController::instance->TapBubble(b);
}
}  // namespace

class BoardModelTest : public BoardTest {};

// Scene B waits pre-loaded while A is played; A is left in the middle of a fall. B's board starts
// settled with nothing counted, whatever A still had going, and plays on its own.
TEST_F(BoardModelTest, ABoardScenePlayedBesideAPreloadedOneSharesNothingWithIt) {
    const std::string textA = BoardText({"1", "2", "0", "0"});
    const std::string textB = BoardText({"33", "44", "34"});
    RegisterBoardScene("A", textA);
    RegisterBoardScene("B", textB);
    ASSERT_TRUE(platform::SceneManager::LoadSceneNow("A"));
    const auto preload = platform::SceneManager::LoadSceneAsync("B");
    preload->allowSceneActivation = false;
    ASSERT_TRUE(Settle());
    const platform::Ref<bubbles::BubbleGlobalContainer> containerA = bubbles::BubbleGlobalContainer::Instance;

    Pop(0, 3);
    for (int i = 0; i < 60 && MatrixStatic::Count() == 0; ++i) Frames(1);
    ASSERT_GT(MatrixStatic::Count(), 0) << "the bubbles above the pop are falling";
    ASSERT_FALSE(MatrixStatic::EndMoveAllBubble);
    const BoardModel leftBehind = containerA->board;

    preload->allowSceneActivation = true;
    for (int i = 0; i < 10 && !preload->isDone(); ++i) Frames(1);
    ASSERT_TRUE(preload->isDone());
    ASSERT_FALSE(containerA.alive());
    const auto& containerB = bubbles::BubbleGlobalContainer::Instance;
    ASSERT_TRUE(containerB.alive());
    EXPECT_EQ(MatrixStatic::Count(), 0) << "A's falling bubbles are not counted on B";
    EXPECT_TRUE(MatrixStatic::EndMoveAllBubble) << "B starts settled although A was left moving";
    EXPECT_TRUE(containerB->SelectedBubbles.empty());

    ASSERT_TRUE(Settle());
    EXPECT_EQ(bubbles::TapBoardText(), textB);
    EXPECT_EQ(containerB->AllBubbles.size(), 6u) << "only B's bubbles are registered on B";
    for (const BubbleRef& b : containerB->AllBubbles)
        for (const BubbleRef& old : leftBehind.allBubbles) EXPECT_FALSE(b == old);

    // B plays a whole pop on its own count and settles again.
    Pop(0, 0);
    for (int i = 0; i < 60 && MatrixStatic::EndMoveAllBubble; ++i) Frames(1);
    EXPECT_FALSE(MatrixStatic::EndMoveAllBubble) << "B's pop unsettles B";
    ASSERT_TRUE(Settle());
    EXPECT_EQ(MatrixStatic::Count(), 0);
    EXPECT_EQ(bubbles::TapBoardText(), BoardText({"..", "44", "34"}));

    // The copy of A's board taken mid-fall still holds A's state, untouched by B.
    EXPECT_GT(leftBehind.count, 0);
    EXPECT_FALSE(leftBehind.endMoveAllBubble);
    EXPECT_EQ(leftBehind.cells.size(), 4u);
}

// A board that is not the active one (a copy standing for a scene not in play) answers from its own
// cells while the active board is played.
TEST_F(BoardModelTest, AnInactiveBoardAnswersFromItsOwnCells) {
    Board(BoardText({"12", "21", "11"}));
    ASSERT_TRUE(Settle());
    BoardModel other = bubbles::BubbleGlobalContainer::Instance->board;
    const BubbleRef topLeft = At(0, 0), topRight = At(1, 0);
    ASSERT_EQ(other.Turns(2).size(), 1u);
    ASSERT_EQ(other.Group(At(1, 1)).size(), 3u);

    Pop(1, 1);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(bubbles::TapBoardText(), BoardText({"..", "1.", "22"}));
    EXPECT_EQ(MatrixStatic::GetMatrixPositionBubbleInMatrix(topLeft), (platform::Vec2Int{0, 1}));

    // The copy kept its layout: the surviving bubbles are where they were when it was taken.
    EXPECT_EQ(other.CellOf(topLeft), (platform::Vec2Int{0, 0}));
    EXPECT_EQ(other.CellOf(topRight), (platform::Vec2Int{1, 0}));
    EXPECT_TRUE(other.Settled());
    EXPECT_EQ(other.count, 0);
    // Its popped cells read empty now (the bubbles are gone), so the 2s left at (1, 0) and (0, 1) meet
    // nothing of their kind on it.
    EXPECT_EQ(other.Group(topRight).size(), 1u);
    EXPECT_TRUE(other.Turns(2).empty());
    EXPECT_EQ(MatrixStatic::CheckPossibleTurn(2), 1) << "the active board has the two 2s side by side";
}

// A move token goes back to the board it was counted on: a bubble that outlives its board and arrives
// while another board is active leaves that board's count alone.
TEST_F(BoardModelTest, AMoveIsGivenBackToTheBoardThatCountedIt) {
    auto& world = platform::World::Get();
    platform::GameObject& boardA = world.CreateObject("BoardA");
    boardA.AddComponent<bubbles::BubbleGlobalContainer>();
    auto& bubble = world.CreateObject("Bubble").AddComponent<bubbles::BubbleSimple>();
    Frames(1);
    MatrixStatic::AddMove(bubble);
    ASSERT_EQ(MatrixStatic::Count(), 1);

    world.Destroy(&boardA);
    Frames(1);
    world.CreateObject("BoardB").AddComponent<bubbles::BubbleGlobalContainer>();
    Frames(1);
    ASSERT_TRUE(bubbles::BubbleGlobalContainer::Instance.alive());
    EXPECT_EQ(MatrixStatic::Count(), 0) << "board B starts with nothing counted";
    MatrixStatic::BeginMove(bubble);
    MatrixStatic::EndMove(bubble);
    EXPECT_EQ(MatrixStatic::Count(), 0) << "the arrival belongs to board A";

    MatrixStatic::AddMove(bubble);
    EXPECT_EQ(MatrixStatic::Count(), 1) << "a new move is counted on board B";
    world.Destroy(&bubble.gameObject());
    Frames(1);
    EXPECT_EQ(MatrixStatic::Count(), 0) << "and given back there when the bubble goes";
}
