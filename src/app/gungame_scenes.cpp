/*
 * Assembles the playable gun game around the board made by BuildGunGameBoard: field frame,
 * settings, HUD, end window, score popups, sounds and key aiming. The parts are joined by handing
 * them references from the GunGameScene result, so the board has to exist, without an error,
 * before anything else is attached. Depending on the command line, a script driver is added, and a
 * cell lander when CellLanding is active. BuildGunField is shared with the tutorial, and
 * ValidateGunGameOptions checks the aim list and board text that the scene builder later uses
 * without reporting errors.
 */
#include "app/gungame_scenes.h"

#include "app/art/art_catalogue.h"
#include "app/gun_cell_lander.h"
#include "app/gungame_script_driver.h"
#include "app/gungame_view.h"
#include "app/leaderboard_window.h"
#include "app/match_hud.h"
#include "app/point_list.h"
#include "app/score_popups.h"
#include "app/settings_window.h"
#include "app/shooter_key_aim.h"
#include "app/ui_factory.h"
#include "board/matrix_controller.h"
#include "match/add_score_to_profile_classic.h"
#include "match/bubble_end_game_message.h"
#include "match/bubble_global_score.h"
#include "platform/camera.h"
#include "platform/sprite_renderer.h"
#include "platform/world.h"
#include "shell/show_ad.h"
#include "shooter/bubble_game_progress.h"
#include "shooter/bubble_gun_button_exit.h"
#include "shooter/bubble_gun_controller.h"
#include "shooter/gungame_scene.h"
#include "shooter/throw_ball_system.h"
#include "shooter/throw_bubble_creator.h"
#include "sound/sound_button.h"
#include "sound/sounds_play.h"

namespace app {

using namespace platform;

namespace {

// Creates a world object with one sprite from the art catalogue. Size is given as a scale of the
// sprite, so callers convert world units themselves; a higher order is meant to be drawn over a
// lower one.
SpriteRenderer& Picture(const std::string& name, const std::string& sprite, Vec2 at, Vec2 scale, int order) {
    GameObject& o = World::Get().CreateObject(name);
    o.SetPosition(at);
    o.SetLocalScale(scale);
    return o.AddComponent<SpriteRenderer>(art::ArtCatalogue::Get().Find(sprite), order);
}

// Adds the BubbleGunButtonExit that BuildGunGameScene later fetches from this canvas to connect
// the end window's buttons, so it has to run before that.
void BuildHud(const bubbles::GunGameScene& scene, GameObject& canvas, SettingsWindow& settings) {
    MakePanel(canvas, "TopBar", UIAnchor::Top, {0, 10}, {516, 92});
    BuildScoreBox(canvas, *scene.score);
    BuildSettingsButton(canvas, settings);
    // Back to the start and a fresh board, the gun game's two scene buttons.
    auto& leave = MakeButton(canvas, "ExitButton", "", UIAnchor::TopLeft, {24, 28}, {150, 60});
    // Relies on MakeButton giving the button a child named "Label" that holds a UIText; neither
    // lookup is checked.
    Localized(*leave.gameObject().FindChild("Label")->GetComponent<UIText>(), "Menu");
    auto& exits = canvas.AddComponent<bubbles::BubbleGunButtonExit>();
    exits.reloadButton = &leave;
    BuildHint(canvas, "Drag to aim, release to shoot");
}

}  // namespace

// The frame of the field: ceiling, side rails, the danger line under the bottom row, the launcher.
void BuildGunField(const bubbles::GunGameScene& scene) {
    const auto& c = scene.config;
    // config.start is the centre of the top left cell, so the edges lie half a cell further out.
    // With start.x 0, offsetX 1 and 9 columns, left is -0.5, right 8.5 and the width 9; with 12
    // rows, start.y 0 and offsetY 1, the bottom edge is at -11.5.
    const float left = c.start.x - c.offsetX * 0.5f;
    const float right = c.start.x + c.offsetX * (static_cast<float>(c.columns) - 0.5f);
    const float width = right - left;
    const float ceiling = c.start.y + c.offsetY * 0.5f;
    const float bottom = c.start.y - c.offsetY * (static_cast<float>(scene.boardRows) - 0.5f);
    // Sprites are 96 pixels to the world unit.
    Picture("Ceiling", "ceiling", {(left + right) * 0.5f, ceiling + 0.18f},
            {(width + 0.3f) * 96.0f / 576.0f, 1.0f}, 20);
    // The rails run from the ceiling to 0.9 units below the launcher, and railY is the midpoint of
    // that span. A height of 8 units gives a vertical scale of 8 * 96 / 384 = 2.
    const float railHeight = ceiling - (c.launcher.y - 0.9f);
    const float railY = (ceiling + c.launcher.y - 0.9f) * 0.5f;
    Picture("RailLeft", "rail", {left - 0.06f, railY}, {1.0f, railHeight * 96.0f / 384.0f}, 19);
    Picture("RailRight", "rail", {right + 0.06f, railY}, {1.0f, railHeight * 96.0f / 384.0f}, 19);
    auto& danger = Picture("DangerLine", "danger_line", {(left + right) * 0.5f, bottom},
                           {width * 96.0f / 576.0f, 1.0f}, 5);
    // The view sits on the line's own object and rewrites its colour each frame, so a colour set
    // here would not last.
    danger.gameObject().AddComponent<DangerLineView>().line = &danger;
    Picture("LauncherBase", "launcher", {c.launcher.x, c.launcher.y - 0.1f}, {0.78f, 0.78f}, 8);

    // The next bubble, smaller, beside the launcher.
    const Vec2 nextAt{c.launcher.x - 1.45f, c.launcher.y - 0.1f};
    // bubble_0 is only a placeholder: the first update of NextBubbleView replaces it with the
    // launcher's real next bubble, or clears it when there is none.
    auto& next = Picture("NextBubble", "bubble_0", nextAt, {0.4f, 0.4f}, 12);
    auto& view = next.gameObject().AddComponent<NextBubbleView>();
    view.launcher = scene.launcher;
    view.picture = &next;
    Picture("NextRing", "launcher", {nextAt.x, nextAt.y - 0.05f}, {0.42f, 0.42f}, 11);
}

void BuildGunGameScene(const SceneContext& context) {
    const CommandLine& o = context.options;
    World& w = World::Get();
    GameObject& shellRoot = BuildSceneBackdrop();
    shellRoot.AddComponent<shell::ShowAd>();

    bubbles::GunGameSceneOptions options;
    options.board = o.board;
    // An empty option leaves the default of GunGameSceneOptions in force; "on" turns the descent
    // on and other text turns it off.
    if (!o.descent.empty()) options.descent = o.descent == "on";
    options.sprites = [](const std::string& name) { return art::ArtCatalogue::Get().Find(name); };
    options.createCamera = false;
    const bubbles::GunGameScene scene = bubbles::BuildGunGameBoard(options);
    // The code below dereferences scene.score, scene.endMessage and scene.endWindow without
    // checks, so it must not run on a board that failed to build.
    if (!scene.error.empty()) return;

    BuildGunField(scene);
    SettingsWindow& settings =
        BuildSettingsWindow(*shellRoot.GetComponent<shell::SoundsPlay>(), scene.thrower.get(), nullptr);
    // The board steps down on its own: it waits, with the bubble in flight, while the window is open.
    settings.pauseGameTime = true;
    GameObject& hud = MakeCanvas("Hud", 0);
    BuildHud(scene, hud, settings);
    EndWindowOptions end;
    end.reason = "Bubbles hit the bottom!";
    // Play again is wired through the exit component's reloadThisScene below instead of by the end
    // window itself.
    end.reloadOnPlayAgain = false;
    end.menuButton = false;  // the gun game's own exit below
    Button& again = BuildEndWindow(*scene.endMessage, *scene.endWindow, end);
    auto* exits = hud.GetComponent<bubbles::BubbleGunButtonExit>();
    exits->reloadThisScene = &again;
    // The end window's second way out, back to the start.
    auto& menu = MakeButton(*scene.endWindow, "Menu", "", UIAnchor::Center, {0, kMenuButtonY}, {320, 76});
    Localized(*menu.gameObject().FindChild("Label")->GetComponent<UIText>(), "Menu");
    exits->reloadButton2 = &menu;
    AddEndWindowLeaderboards(*scene.endWindow, "gun", {0, 305});
    // Comes after the HUD, the end window and its leaderboards, so their buttons already exist
    // when it runs.
    shellRoot.GetComponent<shell::SoundButton>()->FindButtons();
    // A finished gun game counts as a classic game.
    w.CreateObject("ScoreRecorder").AddComponent<bubbles::AddScoreToProfileClassic>();

    auto& feed = MakeCanvas("ScorePopups", 5).AddComponent<GunScoreFeed>();
    feed.gun = scene.gun;
    feed.popups = &feed.gameObject().AddComponent<ScorePopups>();
    auto& sounds = shellRoot.AddComponent<GunGameSounds>();
    sounds.sounds = shellRoot.GetComponent<shell::SoundsPlay>();
    sounds.thrower = scene.thrower;
    sounds.gun = scene.gun;
    sounds.progress = scene.progress;

    auto& keys = w.CreateObject("KeyAim").AddComponent<ShooterKeyAim>();
    keys.launcherWorld = scene.config.launcher;
    const Ref<bubbles::ThrowBallSystem> thrower = scene.thrower;
    // The lambda keeps its own reference to the thrower and tests it first, because the other
    // checks dereference it. Keys can aim only while the thrower is enabled and playing and the
    // match has not ended.
    keys.canAim = [thrower] {
        return thrower.alive() && thrower->enabled() && thrower->isPlaying && !bubbles::GunMatchEnded();
    };

    // Printing state or match events needs the driver even without aims. Only a headless run quits
    // when done; with a window the game stays open after the listed throws.
    if (o.headless || o.aims || o.printState || o.matchEvents) {
        auto& driver = w.CreateObject("ScriptDriver").AddComponent<GunGameScriptDriver>();
        if (o.aims) driver.SetAims(ParsePointList(*o.aims).points);
        driver.quitWhenDone = o.headless;
    }
    // The lander needs the config and all four scene parts, since it puts throws on their cells
    // through the game's own components.
    if (CellLanding::Active()) {
        auto& lander = w.CreateObject("CellLander").AddComponent<GunCellLander>();
        lander.baseFrame = w.frame();
        lander.config = scene.config;
        lander.thrower = scene.thrower;
        lander.launcher = scene.launcher;
        lander.gun = scene.gun;
        lander.ceiling = scene.ceiling;
    }
}

// Returns the first problem found, prefixed with its option, or an empty string when both are
// usable or absent. Aims are checked before the board, so if both are bad only the aims are
// reported.
std::string ValidateGunGameOptions(const CommandLine& o) {
    if (o.aims) {
        const PointList list = ParsePointList(*o.aims);
        if (!list.error.empty()) return "--aims: " + list.error;
    }
    if (o.board) {
        // The text is checked against a freshly loaded config, so no scene has to be built for it.
        const std::string error = bubbles::CheckGunBoardText(*o.board, bubbles::LoadGunGameConfig());
        if (!error.empty()) return "--board: " + error;
    }
    return {};
}

}  // namespace app
