/*
 * Builds a tap-game board in the current world and offers the calls that drive and read it. The
 * builder merges the options with the two settings files, fits the grid, makes the bubble
 * templates and then creates the objects, holding back their Awake until all are configured. The
 * other functions reach the board through singletons or a search by type, so they act on whichever
 * board is live. An autoplay turn first asks whether the board is settled and the match still
 * runs, then goes through the same controller as a player's tap.
 */
#include "tapgame/tapgame_scene.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

#include "board/board_bottom_border.h"
#include "board/board_text.h"
#include "board/bubble_destroyer.h"
#include "board/bubble_global_container.h"
#include "board/bubble_global_container_controller.h"
#include "board/bubble_mover_down_system.h"
#include "board/bubble_sides_layer_coordinat.h"
#include "board/bubble_tap_game_movier.h"
#include "board/bubble_template.h"
#include "board/bubble_visual_container.h"
#include "board/bubble_visulise_tap.h"
#include "board/bubbles_at_rest.h"
#include "board/matrix_controller.h"
#include "board/matrix_static.h"
#include "board/reset_reposition_matrix.h"
#include "generation/bubble_change_preset.h"
#include "generation/bubble_game_setting.h"
#include "generation/bubble_grid_generator.h"
#include "generation/preset_config.h"
#include "layouts/grid_simple.h"
#include "layouts/grid_variant2.h"
#include "match/bubble_end_game_message.h"
#include "match/bubble_game_time.h"
#include "match/bubble_global_game_state.h"
#include "match/bubble_global_score.h"
#include "match/bubbles_tap_end_game_nothing_turns.h"
#include "platform/camera.h"
#include "platform/collider2d.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/rigidbody2d.h"
#include "platform/world.h"
#include "tapgame/bubble_line_creator.h"
#include "tapgame/bubble_tap_game_controller.h"
#include "tapgame/bubble_tap_system.h"
#include "tapgame/sounds_tap_game_boom.h"
#include "tapgame/tapgame_config.h"

namespace bubbles {
namespace {
using platform::Vec2;

constexpr int kMaxColours = 6;
constexpr int kMaxBoardSide = 40;

// An empty lookup yields null for each name, since calling an empty std::function would throw.
platform::SpriteRef Find(const SpriteLookup& sprites, const std::string& name) {
    return sprites ? sprites(name) : nullptr;
}

// Names run from prefix 0 to prefix count - 1. A missing picture is skipped, so the result can be
// shorter than count, with later frames moved up to close the gap.
std::vector<platform::SpriteRef> Frames(const SpriteLookup& sprites, const std::string& prefix, int count) {
    std::vector<platform::SpriteRef> out;
    for (int i = 0; i < count; ++i)
        if (auto s = Find(sprites, prefix + std::to_string(i))) out.push_back(std::move(s));
    return out;
}

// A rows x columns grid in the area the preset's grid covers: cells shrink to fit, the board stays
// centred and keeps the preset's top edge, so the clock and score keep their room above it.
std::shared_ptr<GridPreset> FitGrid(const PresetConfig& preset, int rows, int columns) {
    auto grid = std::make_shared<GridPreset>();
    if (preset.layout == "offset")
        grid->gridBehaviour = std::make_shared<GridSimple>();
    else
        grid->gridBehaviour = std::make_shared<GridVariant2>();
    grid->rows = rows;
    grid->colums = columns;
    const float width = preset.offsetX * static_cast<float>(preset.columns);
    const float height = preset.offsetY * static_cast<float>(preset.rows);
    // The preset's own step is one of the candidates, so cells never grow. With preset steps of 1
    // and a 10 x 10 preset, 10 rows and 20 columns give min(1, 10 / 20, 10 / 10) = 0.5.
    const float cell =
        std::min({preset.offsetX, width / static_cast<float>(columns), height / static_cast<float>(rows)});
    // Rows shrink by the same ratio as columns, which keeps the preset's proportions between the
    // two steps.
    const float scaleY = cell / preset.offsetX;
    grid->offsetX = cell;
    grid->offsetY = preset.offsetY * scaleY;
    // Positions are cell centres, so n columns span n - 1 steps. With start.x 0, step 1 and 10
    // columns the centre is 4.5; 20 columns of 0.5 then start at 4.5 - 4.75 = -0.25, and the left
    // edge stays at -0.5.
    const float centreX = preset.start.x + preset.offsetX * static_cast<float>(preset.columns - 1) * 0.5f;
    // The edge lies half a row above the first row's centre. With start.y 0 and the row step going
    // from 1 to 0.5, the first centre moves up to 0.5 - 0.25 = 0.25.
    const float top = preset.start.y + preset.offsetY * 0.5f;
    grid->startPositionForGenerate = {centreX - cell * static_cast<float>(columns - 1) * 0.5f,
                                      top - grid->offsetY * 0.5f};
    return grid;
}

template <class T>
platform::Ref<T> Add(platform::GameObject& o) {
    return platform::Ref<T>(&o.AddComponent<T>());
}
}  // namespace

TapGameScene BuildTapGameBoard(const TapGameSceneOptions& options) {
    TapGameScene scene;
    const PresetConfig preset = LoadPresetConfig();
    const TapGameConfig tap = LoadTapGameConfig();

    MatrixGroup fixed;
    int rows = options.rows.value_or(preset.rows);
    int columns = options.columns.value_or(preset.columns);
    int maxKind = -1;
    if (options.board) {
        // Must stay ahead of BeginDeferAwake and the first CreateObject: this early return would
        // otherwise leave Awake held back and a half-built scene behind.
        if (!ParseBoardText(*options.board, fixed, scene.error)) return scene;
        rows = static_cast<int>(fixed.size());
        columns = static_cast<int>(fixed.front().size());
        // Empty cells hold -1, so a board of nothing but empty cells leaves maxKind at -1 and asks
        // for no colours.
        for (const auto& row : fixed)
            for (int k : row) maxKind = std::max(maxKind, k);
    }
    // The lower bound of 1 also keeps FitGrid from dividing by zero.
    rows = std::clamp(rows, 1, kMaxBoardSide);
    columns = std::clamp(columns, 1, kMaxBoardSide);
    const std::shared_ptr<GridPreset> grid = FitGrid(preset, rows, columns);

    // One template per colour; the preset of n colours holds templates 0 ... n - 1.
    std::vector<platform::Template> templates;
    // All six are made whatever the match uses, because the presets below cover each count from 2
    // to 6.
    for (int k = 0; k < kMaxColours; ++k) {
        BubbleTemplateDef def;
        def.kind = k;
        def.pictureSize = grid->offsetX * preset.pictureScale;
        // The radius follows the cell size: 0.4 at a preset step of 1 becomes 0.2 at a step of
        // 0.5.
        def.colliderRadius = preset.colliderRadius * grid->offsetX / preset.offsetX;
        def.popFps = preset.popFps;
        def.body = Find(options.sprites, "bubble_" + std::to_string(k));
        def.bodyPop = Frames(options.sprites, "bubble_" + std::to_string(k) + "_pop_", preset.popFrames);
        def.figurePop = Frames(options.sprites, "figure_" + std::to_string(k) + "_pop_", preset.popFrames);
        def.highlight = Find(options.sprites, "bubble_highlight");
        def.highlightStart = tap.highlightStart;
        templates.push_back(MakeBubbleTemplate(def));
    }
    std::array<BubblePresetRef, 5> byColours{};
    // Index n - 2 holds the preset of n colours, so two colours sit at 0 and six at 4. The presets
    // share the same templates.
    for (int n = 2; n <= kMaxColours; ++n) {
        auto p = std::make_shared<BubblePreset>();
        p->Bubbles.assign(templates.begin(), templates.begin() + n);
        byColours[static_cast<size_t>(n - 2)] = p;
    }
    // Counts outside 2 to 6 are clamped: one colour gets the preset at index 0, nine get the one
    // at index 4.
    auto presetFor = [&](int colours) {
        return byColours[static_cast<size_t>(std::clamp(colours, 2, kMaxColours) - 2)];
    };

    platform::World& world = platform::World::Get();
    // From here on components are added and their fields set before Awake runs. EndDeferAwake has
    // to be reached on each path out of the function.
    world.BeginDeferAwake();

    // Looked up by type: inside a scene build a camera made just before has not registered as main yet.
    if (options.createCamera && !platform::FindObjectOfType<platform::Camera>())
        world.CreateObject("Main Camera").AddComponent<platform::Camera>();

    // The colour count: the stored setting applies through the holder's preset switch, unless the
    // options fix the count or a fixed board needs more colours than that. Such a scene has no switch.
    int colours = preset.colours;
    if (platform::Prefs::HasKey("bubbleCount")) {
        const int stored = platform::Prefs::GetInt("bubbleCount");
        // A stored count out of range is ignored, not clamped, which leaves the preset's count.
        if (stored >= 2 && stored <= kMaxColours) colours = stored;
    }
    // Has to compare before the options overwrite colours. Kinds start at 0, so a board whose
    // highest kind is 4 needs five colours and fixes the count when the setting gives four.
    const bool fixedColours = options.colours.has_value() || maxKind >= colours;
    if (options.colours) colours = *options.colours;
    // Even an explicit count is raised to cover the board: 3 colours with a highest kind of 4 give
    // max(3, 5) = 5.
    colours = std::max(colours, maxKind + 1);

    platform::GameObject& settingsObject = world.CreateObject("GameSettings");
    auto& settings = settingsObject.AddComponent<BubbleGameSetting>();
    // When the switch exists, the preset's own count goes in and the stored one is left for the
    // switch to apply.
    settings._currentBubblePreset = presetFor(fixedColours ? colours : preset.colours);
    if (!fixedColours) {
        auto& change = settingsObject.AddComponent<BubbleChangePreset>();
        change._presets = byColours;
        settings._bubbleChangePreset = &change;
    }
    settings._currentGridPreset = grid;
    settings.CurrentBubbleSettingsPreset = preset.motion;
    // A minimum below 1 is raised to 1, so no option can ask for an empty group.
    settings.NeedSelectBubble = std::max(1, options.needSelectBubble.value_or(preset.needSelectBubble));
    scene.settings = &settings;

    platform::GameObject& holder = world.CreateObject("Bubbles");
    holder.SetTag("Respawn");
    scene.bubbleHolder = &holder;

    platform::GameObject& stateObject = world.CreateObject("GameState");
    scene.state = Add<BubbleGlobalGameState>(stateObject);

    platform::GameObject& boardObject = world.CreateObject("Board");
    scene.container = Add<BubbleGlobalContainer>(boardObject);
    scene.board = Add<MatrixController>(boardObject);
    scene.movier = Add<BubbleTapGameMovier>(boardObject);
    boardObject.AddComponent<ResetRepositionMatrix>();
    boardObject.AddComponent<BubbleSidesLayerCoordinat>();
    boardObject.AddComponent<BubbleGlobalContainerController>();

    // Only shooter scenes measure their rows, but the marker sits where that probe would stop.
    platform::GameObject& endGame = world.CreateObject("EndGame");
    endGame.layer = MatrixController::kEndMarkerLayer;
    // One step below the last row, which lies rows - 1 steps under the first. Ten rows of 0.5
    // starting at y 4 end at -0.5, and the marker sits at -1.
    endGame.SetPosition({grid->startPositionForGenerate.x,
                         grid->startPositionForGenerate.y - grid->offsetY * static_cast<float>(rows)});
    // A static body with a trigger collider neither falls nor pushes anything; it can only be
    // detected.
    endGame.AddComponent<platform::Rigidbody2D>(platform::RigidbodyType2D::Static);
    endGame.AddComponent<platform::BoxCollider2D>(Vec2{grid->offsetX * 0.5f, grid->offsetY * 0.5f})
        .SetTrigger(true);

    platform::GameObject& generatorObject = world.CreateObject("Generator");
    auto& generator = generatorObject.AddComponent<BubbleGridGenerator>();
    generator.createAfterStart = true;
    // Empty when no board text was given, in which case the generator makes a random board.
    generator.startMatrix = fixed;
    generator._defaultBubblePreset = presetFor(preset.colours);
    scene.generator = &generator;

    platform::GameObject& tapObject = world.CreateObject("TapGame");
    auto& controller = tapObject.AddComponent<BubbleTapGameController>();
    controller.TypeMoveGroup = options.mode.value_or(tap.typeMoveGroup);
    controller.TypeRepositions = options.motion.value_or(tap.typeRepositions);
    scene.tapController = &controller;
    if (options.playerInput) scene.tapSystem = Add<BubbleTapSystem>(tapObject);
    auto& highlight = tapObject.AddComponent<BubbleVisuliseTap>();
    highlight.CheckBubblesSec = tap.checkBubblesSec;
    highlight.StartColor = tap.highlightStart;
    highlight.EndColor = tap.highlightEnd;
    scene.highlight = &highlight;
    tapObject.AddComponent<SoundsTapGameBoom>();

    platform::GameObject& destroyerObject = world.CreateObject("Destroyer");
    scene.destroyer = Add<BubbleDestroyer>(destroyerObject);

    if (options.singlePlayerResult) {
        platform::GameObject& scoreObject = world.CreateObject("Score");
        scene.score = Add<BubbleGlobalScore>(scoreObject);
    }

    auto& clock = stateObject.AddComponent<BubbleGameTime>();
    clock.IsUnlimitTime = options.unlimitedTime.value_or(tap.unlimitedTime);
    clock.fixedLength = options.matchSeconds;
    scene.clock = &clock;
    scene.detector = Add<BubblesTapEndGameNothingTurns>(stateObject);

    if (options.singlePlayerResult) {
        auto& message = CreateEndGameMessage();
        scene.endMessage = &message;
        scene.endWindow = message.messageEndGame;
    }

    if (options.refill.value_or(tap.refill)) {
        platform::GameObject& refillObject = world.CreateObject("Refill");
        auto& refill = refillObject.AddComponent<BubbleLineCreator>();
        refill.CurrentType = options.refillType.value_or(tap.refillType);
        refill.RespawnSec = tap.respawnSec;
        // The configured height is meant for the preset's row step and scales with it: 0.45
        // becomes 0.225 when rows are half as high.
        refill.offsetY = tap.refillOffsetY * grid->offsetY / preset.offsetY;
        scene.refill = &refill;
    }

    // Awake (and so the singletons) may be held back further by a scene build around this call; nothing
    // here relies on them before the first frame.
    world.EndDeferAwake();
    return scene;
}

std::string TapBoardText() { return MatrixBoardText(); }

// Three things must agree: the matrix is settled, no popping tap awaits its resolution, and no
// bubble is still moving. Without a matrix the answer is false; without a tap controller the
// second check is passed over.
bool IsTapBoardSettled() {
    if (!MatrixController::Instance.alive() || !MatrixStatic::Settled()) return false;
    if (BubbleTapGameController::instance.alive() && BubbleTapGameController::instance->_isWaiting)
        return false;
    // A bubble still sliding down into a freed cell is not at rest.
    return BubblesAtRest([](const BubbleBehaviour& b) {
        // True marks the bubble as busy. One without a mover gives false and does not hold up the
        // board.
        const auto* mover = b.mover.Of(b.gameObject());
        return mover && mover->repos;
    });
}

bool TapMatchEnded() {
    // Where the message object exists its window alone decides, even if the match state has
    // already counted an end.
    if (const auto& m = BubbleEndGameMessage::instance; m.alive())
        return m->messageEndGame.alive() && m->messageEndGame->activeSelf();
    const auto& state = BubbleGlobalGameState::Instance;
    return state.alive() && state->EndCount() > 0;
}

// Column comes first here, while the board text puts the row first.
Vec2 CellWorldPosition(int column, int row) {
    return MatrixStatic::GenerateWorldPositionFromMatrixPositionBubble({column, row});
}

bool TapCellThroughInput(int column, int row) {
    const platform::Camera* camera = platform::Camera::main();
    if (!camera) return false;
    platform::Input::Install();
    platform::Input::InjectClick(camera->WorldToScreenPoint(CellWorldPosition(column, row)));
    // True means the click was injected, not that it hit a bubble.
    return true;
}

// Needs neither camera nor input pass; without a BubbleTapSystem in the scene it does nothing.
void TapCellWorld(int column, int row) {
    if (auto* system = platform::FindObjectOfType<BubbleTapSystem>())
        system->TryTapWorldPoint(CellWorldPosition(column, row));
}

bool AutoplayTurn(bool best) {
    if (!IsTapBoardSettled() || TapMatchEnded() || !BubbleTapGameController::instance.alive()) return false;
    const int need = BubbleGameSetting::Instance.alive() ? BubbleGameSetting::Instance->NeedSelectBubble : 2;
    const BubbleRef pick =
        best ? MatrixStatic::GetBestPossibleTurn(need) : MatrixStatic::GetPossibleTurn(need);
    if (!pick.alive()) return false;
    // The first tap selects the group and the second, on the same bubble, pops it. Had the group
    // been selected already, the first would pop it and the second be ignored while the pop waits.
    BubbleTapGameController::instance->TapBubble(pick);
    BubbleTapGameController::instance->TapBubble(pick);
    return true;
}

nlohmann::json TapGameState() {
    nlohmann::json j;
    const int need = BubbleGameSetting::Instance.alive() ? BubbleGameSetting::Instance->NeedSelectBubble : 2;
    j["settled"] = IsTapBoardSettled();
    j["ended"] = TapMatchEnded();
    j["moves"] = MatrixStatic::CheckPossibleTurn(need);
    // Zero also stands for a scene without a score object, such as one built without the
    // single-player result.
    j["score"] = BubbleGlobalScore::instance.alive() ? BubbleGlobalScore::instance->Score() : 0;
    // Without a clock the "time" key is left out, so a reader must not count on it.
    if (auto* clock = platform::FindObjectOfType<BubbleGameTime>()) j["time"] = clock->ShownText();
    j["board"] = TapBoardText();
    return j;
}

}  // namespace bubbles
