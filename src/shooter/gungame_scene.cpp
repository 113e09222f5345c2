/*
 * Builds a playable gun-game board in the current world and answers whether it is idle or
 * finished. The options are merged over the config file first, and a board text that does not fit
 * is refused before an object is created. Bubble templates and colour presets follow, then the
 * scene objects are created and wired together while Awake is held back. The returned struct holds
 * handles to the main components. The two queries at the end take no scene: they look at the
 * singletons and the world, so they describe whichever board is live.
 */
#include "shooter/gungame_scene.h"

#include <algorithm>
#include <array>
#include <memory>

#include "board/board_text.h"
#include "board/bubble_destroyer.h"
#include "board/bubble_global_container.h"
#include "board/bubble_global_container_controller.h"
#include "board/bubble_sides_layer_coordinat.h"
#include "board/bubble_sprite_animation.h"
#include "board/bubble_template.h"
#include "board/bubble_visual_container.h"
#include "board/bubbles_at_rest.h"
#include "board/matrix_controller.h"
#include "board/matrix_static.h"
#include "generation/bubble_change_preset.h"
#include "generation/bubble_game_setting.h"
#include "generation/bubble_grid_generator.h"
#include "generation/preset_config.h"
#include "layouts/grid_variant2.h"
#include "match/bubble_end_game_message.h"
#include "match/bubble_global_game_state.h"
#include "match/bubble_global_score.h"
#include "platform/camera.h"
#include "platform/collider2d.h"
#include "platform/prefs.h"
#include "platform/rigidbody2d.h"
#include "platform/world.h"
#include "shooter/bubble_collider_handler.h"
#include "shooter/bubble_end_game_bottom_border.h"
#include "shooter/bubble_game_progress.h"
#include "shooter/bubble_gun_controller.h"
#include "shooter/bubble_idle_move_system.h"
#include "shooter/bubble_visualise_trojectory.h"
#include "shooter/throw_ball_system.h"
#include "shooter/throw_bubble_creator.h"
#include "shooter/top_border_trigger.h"

namespace bubbles {
namespace {

using platform::Vec2;

// Also fixes the size of the preset table in BuildGunGameBoard: presets of 2 to 6 colours need
// five slots. Raising this without enlarging that array would write past its end.
constexpr int kMaxColours = 6;

// Gives null when no lookup was supplied, so a run without pictures can still build the scene.
platform::SpriteRef Find(const GunSpriteLookup& sprites, const std::string& name) {
    return sprites ? sprites(name) : nullptr;
}

// A frame that is not found is skipped and the later ones close up, so the result can be shorter
// than count, or empty.
std::vector<platform::SpriteRef> Frames(const GunSpriteLookup& sprites, const std::string& prefix,
                                        int count) {
    std::vector<platform::SpriteRef> out;
    for (int i = 0; i < count; ++i)
        if (auto s = Find(sprites, prefix + std::to_string(i))) out.push_back(std::move(s));
    return out;
}

// A board bubble that can also be thrown: the board's template, with the body of a throw (left to the
// layouts to make static or kinematic on the board) and the idle bob on its picture.
platform::Template GunTemplate(platform::Template base, const GunGameConfig& c) {
    // The base template and the config are captured by value because the returned template
    // outlives this call. The base has to run first: the body, collider and picture looked up
    // below exist only once it has made them.
    return [base = std::move(base), c](platform::GameObject& o) {
        base(o);
        if (auto* body = o.GetComponent<platform::Rigidbody2D>()) {
            body->bodyType = platform::RigidbodyType2D::Dynamic;
            body->mass = c.mass;
            body->gravityScale = c.gravityScale;
            body->linearDrag = c.linearDrag;
            body->angularDrag = 0.0f;
            // With rotation locked, a contact cannot spin the bubble and its picture along with
            // it.
            body->freezeRotation = true;
        }
        if (auto* collider = o.GetComponent<platform::CircleCollider2D>()) {
            collider->friction = c.friction;
            collider->bounciness = c.bounciness;
        }
        // The bob goes on the child picture, not on the bubble, so the collider and the cell
        // position stay still while the picture moves.
        if (platform::GameObject* visual = o.FindChild("Visual")) visual->AddComponent<BubbleIdleMove>();
    };
}

platform::GameObject& MakeBox(const std::string& name, Vec2 centre, Vec2 size, bool trigger,
                              float bounciness) {
    platform::GameObject& o = platform::World::Get().CreateObject(name);
    o.SetPosition(centre);
    auto& box = o.AddComponent<platform::BoxCollider2D>(size);
    box.SetTrigger(trigger);
    box.friction = 0.0f;
    box.bounciness = bounciness;
    return o;
}

template <class T>
platform::Ref<T> Add(platform::GameObject& o) {
    return platform::Ref<T>(&o.AddComponent<T>());
}

}  // namespace

// Checks the size alone, not the kinds. Any parse error is passed on as it is. The width is read
// from the first row, which relies on a successful parse giving at least one row.
std::string CheckGunBoardText(const std::string& text, const GunGameConfig& config) {
    std::vector<std::vector<int>> cells;
    std::string error;
    if (!ParseBoardText(text, cells, error)) return error;
    if (static_cast<int>(cells.size()) > config.boardRows)
        return "the board has " + std::to_string(cells.size()) + " rows; this scene holds at most " +
               std::to_string(config.boardRows);
    if (static_cast<int>(cells.front().size()) > config.columns)
        return "the board has " + std::to_string(cells.front().size()) + " columns; this scene has " +
               std::to_string(config.columns);
    return {};
}

GunGameScene BuildGunGameBoard(const GunGameSceneOptions& options) {
    GunGameScene scene;
    const PresetConfig look = LoadPresetConfig();
    GunGameConfig c = LoadGunGameConfig();
    // An option that is set wins over the file, even when its value is false or zero, because the
    // test is whether the optional holds a value.
    if (options.descent) c.descent = *options.descent;
    if (options.respawnPeriod) c.respawnPeriod = *options.respawnPeriod;

    std::vector<std::vector<int>> fixed;
    int boardRows = c.boardRows;
    int maxKind = -1;
    if (options.board) {
        scene.error = CheckGunBoardText(*options.board, c);
        if (!scene.error.empty()) return scene;
        std::string error;
        // The result is not tested because CheckGunBoardText has just parsed the same text
        // successfully.
        ParseBoardText(*options.board, fixed, error);
        boardRows = static_cast<int>(fixed.size());
        for (auto& row : fixed) {
            // Narrower rows are padded to full width with -1, which can never raise maxKind. A
            // board without bubbles therefore leaves maxKind at -1 and the configured colour count
            // stands.
            row.resize(static_cast<size_t>(c.columns), -1);
            for (int k : row) maxKind = std::max(maxKind, k);
        }
    }
    scene.config = c;
    scene.boardRows = boardRows;

    auto grid = std::make_shared<GridPreset>();
    grid->gridBehaviour = std::make_shared<GridVariant2>();
    // Without a board text the filled rows and the board's height differ: with the built-in values
    // 5 rows are generated on a board 12 high. A fixed board uses its own row count for both.
    grid->rows = options.board ? boardRows : c.filledRows;
    grid->colums = c.columns;
    grid->offsetX = c.offsetX;
    grid->offsetY = c.offsetY;
    grid->startPositionForGenerate = c.start;

    std::vector<platform::Template> templates;
    for (int k = 0; k < kMaxColours; ++k) {
        BubbleTemplateDef def;
        def.kind = k;
        def.pictureSize = c.offsetX * look.pictureScale;
        // Scales the collider with the column step, keeping the look's ratio of radius to step. If
        // this grid's step were half the look's, the radius would halve too.
        def.colliderRadius = look.colliderRadius * c.offsetX / look.offsetX;
        def.popFps = look.popFps;
        def.body = Find(options.sprites, "bubble_" + std::to_string(k));
        def.bodyPop = Frames(options.sprites, "bubble_" + std::to_string(k) + "_pop_", look.popFrames);
        def.figurePop = Frames(options.sprites, "figure_" + std::to_string(k) + "_pop_", look.popFrames);
        templates.push_back(GunTemplate(MakeBubbleTemplate(def), c));
    }
    // Slot n - 2 holds the first n templates, so slot 0 has two colours and slot 4 has six. The
    // presets share a prefix, so a kind means the same bubble in each of them.
    std::array<BubblePresetRef, 5> byColours{};
    for (int n = 2; n <= kMaxColours; ++n) {
        auto p = std::make_shared<BubblePreset>();
        p->Bubbles.assign(templates.begin(), templates.begin() + n);
        byColours[static_cast<size_t>(n - 2)] = p;
    }
    // Kinds count from 0. With 4 colours configured, a board whose highest kind is 3 fits and
    // keeps 4, while one that uses kind 4 sets this flag and raises the count to 5.
    const bool fixedColours = maxKind >= c.colours;
    const int colours = std::clamp(std::max(c.colours, maxKind + 1), 2, kMaxColours);

    platform::World& world = platform::World::Get();
    // Awake waits until EndDeferAwake, so fields can be filled in after AddComponent and
    // components can refer to ones created later. A return between the two calls would leave the
    // world deferring.
    world.BeginDeferAwake();
    if (options.createCamera && !platform::FindObjectOfType<platform::Camera>())
        world.CreateObject("Main Camera").AddComponent<platform::Camera>();

    platform::GameObject& settingsObject = world.CreateObject("GameSettings");
    auto& settings = settingsObject.AddComponent<BubbleGameSetting>();
    settings._currentBubblePreset = byColours[static_cast<size_t>(colours - 2)];
    // A fixed board that names more colours than the setting keeps them all; otherwise the stored number
    // of colours applies as in the tap game.
    if (!fixedColours) {
        auto& change = settingsObject.AddComponent<BubbleChangePreset>();
        change._presets = byColours;
        settings._bubbleChangePreset = &change;
    }
    settings._currentGridPreset = grid;
    // Speed and probe reach come from the gun config, but the acceleration comes from the shared
    // look preset.
    settings.CurrentBubbleSettingsPreset = {c.speed, look.motion.acceleration, c.offset};
    settings.NeedSelectBubble = c.needSelectBubble;
    scene.settings = &settings;

    platform::GameObject& holder = world.CreateObject("Bubbles");
    holder.SetTag("Respawn");

    platform::GameObject& stateObject = world.CreateObject("GameState");
    scene.state = Add<BubbleGlobalGameState>(stateObject);

    platform::GameObject& boardObject = world.CreateObject("Board");
    scene.container = Add<BubbleGlobalContainer>(boardObject);
    scene.board = Add<MatrixController>(boardObject);
    scene.board->GunGame = true;
    scene.lists = Add<BubbleGlobalContainerController>(boardObject);
    boardObject.AddComponent<BubbleSidesLayerCoordinat>();
    scene.idle = Add<BubbleIdleMoveSystem>(boardObject);
    scene.idle->_offSetY = c.idleAmplitude;
    scene.idle->_time = c.idleHalfSwingSec;

    // The start is the centre of cell (0, 0), so the edges lie half a cell outside it. With the
    // built-in values left is -2.4 - 0.3 = -2.7, right is -2.4 + 0.6 * 8.5 = 2.7 and the ceiling
    // is 3.5 + 0.3 = 3.8.
    const float left = c.start.x - c.offsetX * 0.5f;
    const float right = c.start.x + c.offsetX * (static_cast<float>(c.columns) - 0.5f);
    const float ceiling = c.start.y + c.offsetY * 0.5f;
    const float floor = c.launcher.y - 2.0f;
    // Where the board's height probe stops: the row below the last one.
    platform::GameObject& endGame =
        MakeBox("EndGame", {c.start.x, c.start.y - c.offsetY * static_cast<float>(boardRows)},
                {c.offsetX * 0.5f, c.offsetY * 0.5f}, true, 0.0f);
    endGame.AddComponent<platform::Rigidbody2D>(platform::RigidbodyType2D::Static);
    // WalkProbe skips this layer. The marker lies between the launcher and the board (y -3.7
    // against -4.2 with the built-in values), and on another layer it would count as a blocking
    // collider for a rising bubble's probe.
    endGame.layer = MatrixController::kEndMarkerLayer;
    constexpr float kWall = 0.5f;
    // The centre is shifted out by half the thickness so that the inner face lies exactly on the
    // board's edge. The extra 2 units of height carry the wall one unit past both ceiling and
    // floor, leaving no gap at the corners.
    MakeBox("WallLeft", {left - kWall * 0.5f, (ceiling + floor) * 0.5f}, {kWall, ceiling - floor + 2.0f},
            false, c.bounciness);
    MakeBox("WallRight", {right + kWall * 0.5f, (ceiling + floor) * 0.5f}, {kWall, ceiling - floor + 2.0f},
            false, c.bounciness);
    // The lower edge sits on the ceiling line and the width covers both walls. It is a trigger, so
    // a bubble enters it and is handled there instead of bouncing off.
    platform::GameObject& top = MakeBox("TopBorder", {(left + right) * 0.5f, ceiling + c.offsetY * 0.5f},
                                        {right - left + 2.0f * kWall, c.offsetY}, true, 0.0f);
    top.SetTag("TopOrder");
    scene.ceiling = Add<TopBorderTrigger>(top);

    platform::GameObject& generatorObject = world.CreateObject("Generator");
    auto& generator = generatorObject.AddComponent<BubbleGridGenerator>();
    generator.createAfterStart = true;
    generator.startMatrix = fixed;
    // The same preset as the settings' current one, so the two agree on the colours in play.
    generator._defaultBubblePreset = byColours[static_cast<size_t>(colours - 2)];
    scene.generator = &generator;

    platform::GameObject& destroyerObject = world.CreateObject("Destroyer");
    scene.destroyer = Add<BubbleDestroyer>(destroyerObject);
    platform::GameObject& scoreObject = world.CreateObject("Score");
    scene.score = Add<BubbleGlobalScore>(scoreObject);

    auto& message = CreateEndGameMessage();
    scene.endMessage = &message;
    // The window whose active state GunMatchEnded reads.
    scene.endWindow = message.messageEndGame;

    platform::GameObject& gunObject = world.CreateObject("GunGame");
    scene.gun = Add<BubbleGunController>(gunObject);
    scene.bottom = Add<BubbleEndGameBottomBorder>(gunObject);
    if (c.descent) {
        scene.progress = Add<BubbleGameProgress>(gunObject);
        scene.progress->respawnPeriod = c.respawnPeriod;
        scene.progress->createOnce = c.createOnce;
    }

    platform::GameObject& spawn = world.CreateObject("SpawnPoint");
    spawn.SetPosition(c.launcher);
    platform::GameObject& launcherObject = world.CreateObject("Launcher");
    scene.launcher = Add<ThrowBubbleCreator>(launcherObject);
    scene.launcher->spawnPoint = &spawn;
    scene.thrower = Add<ThrowBallSystem>(launcherObject);
    // The thrower and the preview keep references to the launcher, and the preview to the thrower
    // as well, hence the order of creation.
    scene.thrower->throwBubbleController = scene.launcher;
    scene.thrower->minsin = c.minsin;
    platform::GameObject& previewObject = world.CreateObject("Trajectory");
    scene.preview = Add<BubbleVisualiseTrojectory>(previewObject);
    scene.preview->throwBubbleController = scene.launcher;
    scene.preview->throwBallSystem = scene.thrower;
    scene.preview->DeltaTime = c.previewDeltaTime;
    scene.preview->CountPoints = c.previewCountPoints;
    scene.preview->dotSpacing = c.previewDotSpacing;
    scene.preview->dotSprite = Find(options.sprites, "aim_dot");

    world.EndDeferAwake();
    return scene;
}

// A missing board or launcher counts as not at rest, while a missing thrower, gun controller or
// list controller is simply passed over.
bool GunBoardAtRest() {
    const auto& board = MatrixController::Instance;
    if (!board.alive() || !MatrixStatic::Settled()) return false;
    auto* launcher = platform::FindObjectOfType<ThrowBubbleCreator>();
    if (!launcher || !launcher->lastSpawnBubble.alive()) return false;
    if (auto* thrower = platform::FindObjectOfType<ThrowBallSystem>(); thrower && thrower->IsMoving())
        return false;
    // Pending stays above 0 from the snap until the popped bubbles are gone and the second
    // floating search has run, so a pop still playing keeps the board busy.
    if (BubbleGunController::instance.alive() && BubbleGunController::instance->Pending() > 0) return false;
    if (BubbleGlobalContainerController::instance.alive() &&
        BubbleGlobalContainerController::instance->DropsPending() > 0)
        return false;
    return BubblesAtRest();
}

// False as well when there is no message or its window is gone.
bool GunMatchEnded() {
    const auto& m = BubbleEndGameMessage::instance;
    return m.alive() && m->messageEndGame.alive() && m->messageEndGame->activeSelf();
}

}  // namespace bubbles
