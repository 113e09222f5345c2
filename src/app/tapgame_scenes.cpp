#include "app/tapgame_scenes.h"

#include "app/art/art_catalogue.h"
#include "app/board_key_cursor.h"
#include "app/clock_warning.h"
#include "app/end_window_verdict.h"
#include "app/leaderboard_window.h"
#include "app/match_hud.h"
#include "app/refused_tap_feedback.h"
#include "app/replay_session.h"
#include "app/score_popups.h"
#include "app/settings_window.h"
#include "app/tap_list.h"
#include "app/tapgame_script_driver.h"
#include "app/ui_factory.h"
#include "board/type_move_group.h"
#include "generation/grid_behaviour.h"
#include "generation/preset_config.h"
#include "i18n/easy_translator.h"
#include "i18n/language_changer.h"
#include "i18n/localized_text.h"
#include "i18n/set_defaultl_language.h"
#include "match/add_score_to_profile_classic.h"
#include "match/bubble_end_game_message.h"
#include "match/bubble_game_time.h"
#include "match/bubble_global_score.h"
#include "platform/scene_manager.h"
#include "platform/sprite_renderer.h"
#include "platform/world.h"
#include "shell/show_ad.h"
#include "sound/sound_button.h"
#include "sound/sound_invoker.h"
#include "sound/sounds_play.h"
#include "tapgame/bubble_tap_system.h"
#include "tapgame/tapgame_scene.h"

namespace app {

namespace {
// The daily board's match length.
constexpr float kDailySeconds = 60.0f;
}  // namespace

using namespace platform;

namespace {

void BuildClock(const bubbles::TapGameScene& scene, GameObject& canvas) {
    // One block, so a match without a time limit drops icon, caption and time together.
    GameObject& block = MakeRect(canvas, "Clock", UIAnchor::Stretch, {}, {});
    MakeImage(block, "ClockIcon", "icon_clock", UIAnchor::TopLeft, {28, 22}, {64, 64});
    MakeCaption(block, "TimeCaption", "Time", UIAnchor::TopLeft, {100, 18}, {150, 28}, kMinCaptionPx,
                TextAlign::MiddleLeft);
    auto& timeText =
        MakeLabel(block, "TimeText", "", UIAnchor::TopLeft, {100, 44}, {150, 44}, 36, palette::kTextDark);
    timeText.alignment = TextAlign::MiddleLeft;
    timeText.shadow = false;
    // Beats around its left middle, away from the settings button.
    timeText.GetComponent<UIRect>()->pivot = {0.0f, 0.5f};
    // With the pivot at the left middle, y means the text's middle and no longer its top, so the
    // position is set again: 68 puts the 44 high label between 46 and 90.
    timeText.GetComponent<UIRect>()->anchoredPosition = {100, 68};
    scene.clock->TimeOutPut = &timeText;
    canvas.AddComponent<ClockWarning>().clock = scene.clock;
    // Hidden, not left out, so the clock's TimeOutPut still points at a real text.
    if (scene.clock->IsUnlimitTime) block.SetActive(false);
}

// The top bar (clock, score, settings) and the hint; returns the score's text.
UIText& BuildHud(const bubbles::TapGameScene& scene, GameObject& canvas, SettingsWindow& settings) {
    // Made first, so the clock, score and settings button that follow lie on top of the bar.
    MakePanel(canvas, "TopBar", UIAnchor::Top, {0, 10}, {516, 92});
    BuildClock(scene, canvas);
    UIText& scoreText = BuildScoreBox(canvas);
    BuildSettingsButton(canvas, settings);
    BuildHint(canvas, "Tap a group to select it, tap again to pop it");
    return scoreText;
}

}  // namespace

TapSceneParts BuildTapSceneBase(const SceneContext& context, bubbles::TypeMoveGroup defaultMode,
                                bool singlePlayer, const TapSceneRefill& refill, bool daily) {
    const CommandLine& o = context.options;
    // The shell first: the board's components find the forwarder when they wake.
    GameObject& shellRoot = BuildSceneBackdrop();
    shellRoot.AddComponent<shell::ShowAd>();

    bubbles::TapGameSceneOptions options;
    options.mode = o.mode.empty()
                       ? defaultMode
                       : (o.mode == "left" ? bubbles::TypeMoveGroup::Left : bubbles::TypeMoveGroup::Upper);
    if (!o.motion.empty())
        options.motion = o.motion == "rows" ? bubbles::TypeRepositions::Rows : bubbles::TypeRepositions::All;
    options.refill = o.refill.empty() ? refill.enabled : std::optional<bool>(o.refill == "on");
    options.refillType = refill.type;
    if (o.unlimitedTime) options.unlimitedTime = true;
    options.board = o.board;
    options.sprites = [](const std::string& name) { return art::ArtCatalogue::Get().Find(name); };
    options.createCamera = false;
    options.playerInput = singlePlayer;
    options.singlePlayerResult = singlePlayer;
    if (daily) {
        // The same board and clock for everyone, whatever their own settings.
        options.colours = bubbles::LoadPresetConfig().colours;
        options.matchSeconds = kDailySeconds;
    }

    TapSceneParts parts{bubbles::BuildTapGameBoard(options)};
    parts.shellRoot = &shellRoot;
    parts.settings = &BuildSettingsWindow(*shellRoot.GetComponent<shell::SoundsPlay>(),
                                          parts.scene.tapSystem.get(), parts.scene.clock.get());
    parts.hud = &MakeCanvas("Hud", 0);
    parts.scoreText = &BuildHud(parts.scene, *parts.hud, *parts.settings);
    parts.popups = &MakeCanvas("ScorePopups", 5).AddComponent<ScorePopups>();
    parts.hud->AddComponent<RefusedTapFeedback>().sounds = shellRoot.GetComponent<shell::SoundsPlay>();
    return parts;
}

TapGameScriptDriver* AddScriptDriverWhenScripted(const CommandLine& o) {
    // Headless runs always end with the match; windows stay for the player to start again.
    if (!o.headless && !o.taps && o.autoplay.empty() && !o.printState && !o.matchEvents) return nullptr;
    auto& driver = World::Get().CreateObject("ScriptDriver").AddComponent<TapGameScriptDriver>();
    if (o.taps) driver.SetTaps(ParseTapList(*o.taps).cells);
    if (!o.autoplay.empty()) driver.SetAutoplay(o.autoplay == "best");
    driver.quitWhenDone = o.headless;
    return &driver;
}

namespace {

// The keyboard's cell cursor over the board.
void BuildKeyCursor(const bubbles::TapGameScene& scene) {
    GameObject& ring = World::Get().CreateObject("KeyCursor");
    auto& sprite = ring.AddComponent<SpriteRenderer>(art::ArtCatalogue::Get().Find("bubble_highlight"), 50);
    // Cooler than the selection's glow, and a little smaller, so both read on one bubble.
    sprite.color = Color::Rgb(150, 235, 255);
    ring.SetLocalScale({0.8f, 0.8f});
    // The control is an object of its own, so switching the ring off does not switch off the
    // component that moves it.
    auto& cursor = World::Get().CreateObject("KeyCursorControl").AddComponent<BoardKeyCursor>();
    cursor.boardInput = scene.tapSystem.get();
    cursor.ring = &ring;
}

void BuildSinglePlayerTapScene(const SceneContext& context, bubbles::TypeMoveGroup defaultMode,
                               const TapSceneRefill& refill, const std::string& boardMode,
                               bool daily = false) {
    const TapSceneParts parts = BuildTapSceneBase(context, defaultMode, true, refill, daily);
    if (daily) {
        const std::optional<DailyAttempt> attempt = ReplaySession::CurrentDaily();
        UIText& caption = MakeCaption(*parts.hud, "DailyCaption",
                                      attempt && attempt->practice ? "Practice (unscored)" : "Daily board",
                                      UIAnchor::Top, {0, 122}, {420, 30}, 22);
        caption.color = palette::kText;
        // It stands over the board's top row: an outline keeps it readable on any bubble.
        caption.outline = true;
        caption.outlineColor = Color::Rgb(20, 30, 80);
        caption.wrap = false;
        caption.bestFit = true;
        caption.minFontSize = kMinCaptionPx;
    }
    parts.scene.score->OutText = parts.scoreText;
    EndWindowOptions end;
    end.clock = parts.scene.clock;
    BuildEndWindow(*parts.scene.endMessage, *parts.scene.endWindow, end);
    AddEndWindowLeaderboards(*parts.scene.endWindow, boardMode, {0, 305});
    BuildKeyCursor(parts.scene);
    World::Get().CreateObject("ScoreRecorder").AddComponent<bubbles::AddScoreToProfileClassic>();
    parts.shellRoot->GetComponent<shell::SoundButton>()->FindButtons();
    AddScriptDriverWhenScripted(context.options);
}

}  // namespace

void BuildTapGameScene(const SceneContext& context) {
    BuildSinglePlayerTapScene(context, bubbles::TypeMoveGroup::Upper, {}, "tap");
}
void BuildDailyScene(const SceneContext& context) {
    BuildSinglePlayerTapScene(context, bubbles::TypeMoveGroup::Upper, {}, "daily", true);
}
void BuildTapGameColumnsScene(const SceneContext& context) {
    // No new bubbles, so columns empty and close up and the board narrows; asked for with --refill on,
    // they come only as a whole row once the top row is free.
    BuildSinglePlayerTapScene(context, bubbles::TypeMoveGroup::Left, {false, bubbles::TypeCreate::Line},
                              "tapColumns");
}

// Returns an empty string when the options are usable, otherwise a message that starts with the
// option at fault.
std::string ValidateTapGameOptions(const CommandLine& o) {
    // The board the taps land on: the given one, or a random one of the preset's size.
    int rows = 0, columns = 0;
    if (o.board) {
        bubbles::MatrixGroup cells;
        std::string error;
        if (!bubbles::ParseBoardText(*o.board, cells, error)) return "--board: " + error;
        // Relies on a successful parse giving at least one row, and takes the first row's length
        // as the width of the whole board.
        rows = static_cast<int>(cells.size());
        columns = static_cast<int>(cells.front().size());
    } else {
        // With no board given, the preset is loaded for its size alone; the bubbles themselves do
        // not matter to the check.
        const bubbles::PresetConfig preset = bubbles::LoadPresetConfig();
        rows = preset.rows;
        columns = preset.columns;
    }
    if (o.taps) {
        const TapList list = ParseTapList(*o.taps);
        if (!list.error.empty()) return "--taps: " + list.error;
        // x is checked against columns and y against rows. On a board of 10 columns and 12 rows,
        // "9,11" is the last cell accepted and "10,0" is refused. The first cell off the board
        // ends the check.
        for (const platform::Vec2Int cell : list.cells)
            if (cell.x < 0 || cell.y < 0 || cell.x >= columns || cell.y >= rows)
                return "--taps: cell " + std::to_string(cell.x) + "," + std::to_string(cell.y) +
                       " is off the " + std::to_string(columns) + " x " + std::to_string(rows) +
                       " board (columns 0-" + std::to_string(columns - 1) + ", rows 0-" +
                       std::to_string(rows - 1) + ")";
    }
    return {};
}

}  // namespace app
