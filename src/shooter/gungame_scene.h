#pragma once
// Building a gun-game board with its launcher, walls and ceiling, and the handles a scene builder or a
// headless run needs: the launcher, the throw, the preview, the descent and whether all is at rest.
#include <functional>
#include <optional>
#include <string>

#include "platform/game_object.h"
#include "platform/image.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "shooter/gungame_config.h"

namespace bubbles {

class BubbleDestroyer;
class BubbleEndGameBottomBorder;
class BubbleEndGameMessage;
class BubbleGameProgress;
class BubbleGameSetting;
class BubbleGlobalContainer;
class BubbleGlobalContainerController;
class BubbleGlobalGameState;
class BubbleGlobalScore;
class BubbleGridGenerator;
class BubbleGunController;
class BubbleIdleMoveSystem;
class BubbleVisualiseTrojectory;
class MatrixController;
class ThrowBallSystem;
class ThrowBubbleCreator;
class TopBorderTrigger;

using GunSpriteLookup = std::function<platform::SpriteRef(const std::string&)>;

struct GunGameSceneOptions {
    // A fixed starting board, "{row}:{column}={kind};" per cell; its rows become the board's height.
    std::optional<std::string> board;
    // Unset: the file's setting.
    std::optional<bool> descent;
    std::optional<float> respawnPeriod;
    GunSpriteLookup sprites;
    bool createCamera = true;
};

struct GunGameScene {
    GunGameConfig config;
    // The board's height: the config's, or the row count of a fixed board text.
    int boardRows = 0;
    platform::Ref<BubbleGameSetting> settings;
    platform::Ref<BubbleGridGenerator> generator;
    platform::Ref<MatrixController> board;
    platform::Ref<BubbleGlobalContainer> container;
    platform::Ref<BubbleGlobalContainerController> lists;
    platform::Ref<BubbleGlobalGameState> state;
    platform::Ref<BubbleGlobalScore> score;
    platform::Ref<BubbleEndGameMessage> endMessage;
    platform::Ref<platform::GameObject> endWindow;
    platform::Ref<BubbleDestroyer> destroyer;
    platform::Ref<BubbleGunController> gun;
    platform::Ref<BubbleEndGameBottomBorder> bottom;
    platform::Ref<BubbleGameProgress> progress;  // not alive when the descent is off
    platform::Ref<BubbleIdleMoveSystem> idle;
    platform::Ref<ThrowBubbleCreator> launcher;
    platform::Ref<ThrowBallSystem> thrower;
    platform::Ref<BubbleVisualiseTrojectory> preview;
    platform::Ref<TopBorderTrigger> ceiling;
    // Empty on success; otherwise why the options were refused (nothing was built).
    std::string error;
};

// Checks a board text against the scene's board (columns, at most boardRows rows); "" when it fits.
std::string CheckGunBoardText(const std::string& text, const GunGameConfig& config);

// Creates every component of a gun-game scene in the current world.
GunGameScene BuildGunGameBoard(const GunGameSceneOptions& options);

// True when a bubble waits on the launcher and nothing flies, snaps, pops, drops or is being re-mapped.
bool GunBoardAtRest();
// True once the match has ended (the end window is shown).
bool GunMatchEnded();

}  // namespace bubbles
