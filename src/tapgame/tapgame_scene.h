#pragma once
// Building a single-player tap-game board, and the handles a scene builder or a headless run needs to
// drive it: settling, the board as text, taps on cells, an autoplay turn.
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "board/board_text.h"
#include "board/type_move_group.h"
#include "board/type_repositions.h"
#include "generation/grid_behaviour.h"
#include "platform/game_object.h"
#include "platform/image.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "tapgame/bubble_line_creator.h"

namespace bubbles {

class BubbleDestroyer;
class BubbleEndGameMessage;
class BubbleGameSetting;
class BubbleGameTime;
class BubbleGlobalContainer;
class BubbleGlobalGameState;
class BubbleGlobalScore;
class BubbleGridGenerator;
class BubbleLineCreator;
class BubbleTapGameController;
class BubbleTapGameMovier;
class BubbleTapSystem;
class BubbleVisuliseTap;
class BubblesTapEndGameNothingTurns;
class MatrixController;

// Finds a sprite of the art catalogue by name ("bubble_3", "bubble_3_pop_2", "figure_3_pop_2",
// "bubble_highlight"); nullptr when there is none.
using SpriteLookup = std::function<platform::SpriteRef(const std::string&)>;

struct TapGameSceneOptions {
    // Unset values come from assets/tapgame.json and assets/presets.json.
    std::optional<TypeMoveGroup> mode;
    std::optional<TypeRepositions> motion;
    std::optional<bool> refill;
    // Unset: assets/tapgame.json's. Line leaves emptied columns empty until the whole top row is free.
    std::optional<TypeCreate> refillType;
    std::optional<bool> unlimitedTime;
    // A fixed starting board, "{row}:{column}={kind};" per cell, -1 for an empty cell; its extent sets
    // the board size. Unset: a random board of the preset's size.
    std::optional<std::string> board;
    // Board size of a random board (the cells shrink to keep it on screen).
    std::optional<int> rows;
    std::optional<int> columns;
    // Number of bubble colours (2 ... 6); unset: the stored "bubbleCount" or the preset's.
    std::optional<int> colours;
    // The match length in seconds; unset: the stored "bubbleTime"'s.
    std::optional<float> matchSeconds;
    // Smallest group that may be popped; unset: the preset's.
    std::optional<int> needSelectBubble;
    SpriteLookup sprites;
    // The single-player touch input; a match against an opponent brings its own.
    bool playerInput = true;
    // The single-player score and end window; a match against an opponent shows its own result.
    bool singlePlayerResult = true;
    // Adds a camera when the scene has none.
    bool createCamera = true;
};

// What the builder made. Ui texts (clock, score, end window) are left for the scene builder to attach
// to clock->TimeOutPut, score->OutText and endMessage->textScore before the first frame.
struct TapGameScene {
    platform::Ref<BubbleGameSetting> settings;
    platform::Ref<BubbleGridGenerator> generator;
    platform::Ref<MatrixController> board;
    platform::Ref<BubbleGlobalContainer> container;
    platform::Ref<BubbleTapGameMovier> movier;
    platform::Ref<BubbleGlobalGameState> state;
    platform::Ref<BubbleGameTime> clock;
    platform::Ref<BubblesTapEndGameNothingTurns> detector;
    platform::Ref<BubbleGlobalScore> score;          // not alive without the single-player result
    platform::Ref<BubbleEndGameMessage> endMessage;  // likewise
    platform::Ref<platform::GameObject> endWindow;   // likewise
    platform::Ref<BubbleDestroyer> destroyer;
    platform::Ref<BubbleTapGameController> tapController;
    platform::Ref<BubbleTapSystem> tapSystem;  // not alive without the player's input
    platform::Ref<BubbleVisuliseTap> highlight;
    platform::Ref<BubbleLineCreator> refill;           // not alive when refill is off
    platform::Ref<platform::GameObject> bubbleHolder;  // tagged "Respawn"
    // Empty on success; otherwise why the board text was refused (nothing was built).
    std::string error;
};

// Creates every component of a tap-game scene in the current world. Call outside a frame or from a
// scene builder; the board appears in the first frames.
TapGameScene BuildTapGameBoard(const TapGameSceneOptions& options);

// The current matrix as "{row}:{column}={kind};" per cell, rows first, -1 for an empty cell.
std::string TapBoardText();
// True when nothing is pending: no tap being resolved, the board settled, no move, pop or fall left.
bool IsTapBoardSettled();
// True once the match has ended: the end window is shown, or, in a scene without one, the match state
// has ended the match.
bool TapMatchEnded();

// World centre of a cell.
platform::Vec2 CellWorldPosition(int column, int row);
// Taps a cell centre the way a player does: a press and release at its screen point, seen by the input
// pass of the next two frames. False when there is no camera.
bool TapCellThroughInput(int column, int row);
// The tap path after the screen-to-world conversion, at once.
void TapCellWorld(int column, int row);
// On a settled board: selects and pops a group (the best one, or a random one). False when it did not.
bool AutoplayTurn(bool best);
// One line of machine-readable state: settled, ended, moves, score, time, board.
nlohmann::json TapGameState();

}  // namespace bubbles
