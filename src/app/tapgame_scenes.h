#pragma once
// The two single-player tap-game scenes: "TapGame" (bubbles fall) and "TapGameColumns" (emptied columns
// close up too), with the clock, the score, the end window, refill, sound and the language switch.
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/match_hud.h"
#include "app/scene_context.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ui/ui_text.h"
#include "tapgame/tapgame_scene.h"

namespace app {

class ScorePopups;
class SettingsWindow;
class TapGameScriptDriver;

// What every scene on one tap board shares: camera, background, sound and language, the board from the
// run's options, the settings window, the top bar (clock, score number, settings) and the pop labels.
struct TapSceneParts {
    bubbles::TapGameScene scene;
    platform::GameObject* shellRoot = nullptr;
    SettingsWindow* settings = nullptr;
    platform::GameObject* hud = nullptr;
    // The top bar's score number, for the scene's score holder to print into.
    platform::UIText* scoreText = nullptr;
    ScorePopups* popups = nullptr;
};
// singlePlayer: the single-player input, score and end window; otherwise the scene brings its own.
// A scene's own refill, where it differs from assets/tapgame.json's; --refill still decides whether
// there is one.
struct TapSceneRefill {
    std::optional<bool> enabled;
    std::optional<bubbles::TypeCreate> type;
};
// daily: the daily board's fixed colours and match length.
TapSceneParts BuildTapSceneBase(const SceneContext& context, bubbles::TypeMoveGroup defaultMode,
                                bool singlePlayer, const TapSceneRefill& refill = {}, bool daily = false);
// The scripted-run driver when the options ask for one (headless, taps, autoplay, state lines).
TapGameScriptDriver* AddScriptDriverWhenScripted(const CommandLine& options);

void BuildTapGameScene(const SceneContext& context);
void BuildTapGameColumnsScene(const SceneContext& context);
// The daily board: the tap game on the day's seed, with the preset's colours and one minute for
// everyone; its caption says "Daily board" or, after the day's scored attempt, "Practice (unscored)".
void BuildDailyScene(const SceneContext& context);
// One-line error for tap-game options that cannot be used (a malformed board or tap list), or "".
std::string ValidateTapGameOptions(const CommandLine& options);

}  // namespace app
