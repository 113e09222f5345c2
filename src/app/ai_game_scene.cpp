#include "app/ai_game_scene.h"

#include "ai/agent_ai.h"
#include "ai/ai_game_config.h"
#include "ai/end_game_message_ai.h"
#include "ai/player_turn_ai.h"
#include "ai/random_nick_names.h"
#include "ai/score_ai.h"
#include "ai/tap_system_ai.h"
#include "ai/turn_informer_ai.h"
#include "app/ai_game_state_printer.h"
#include "app/match_hud.h"
#include "app/score_popups.h"
#include "app/settings_window.h"
#include "app/tapgame_scenes.h"
#include "app/tapgame_script_driver.h"
#include "app/ui_factory.h"
#include "match/add_score_to_profile_multiplayer.h"
#include "platform/world.h"
#include "shell/sound/sound_button.h"
#include "tapgame/bubble_tap_game_controller.h"

namespace app {

using namespace platform;

namespace {

// Whose turn it is, where the single-player game shows its hint.
UIText& TurnLabel(GameObject& hud) {
    if (GameObject* hint = hud.FindChild("Hint")) hint->SetActive(false);
    MakePanel(hud, "TurnPanel", UIAnchor::Bottom, {0, -2}, {300, 44});
    UIText& label =
        MakeLabel(hud, "TurnText", "", UIAnchor::Bottom, {0, -4}, {280, 40}, 24, palette::kTextDark);
    label.shadow = false;
    label.bestFit = true;
    label.wrap = false;
    Localized(label, "Your turn");
    return label;
}

// One side of the result window: avatar with its rank badge, name and score.
struct SideViews {
    UIImage* avatar;
    UIImage* rank;
    UIText* name;
    UIText* score;
};

SideViews Side(GameObject& window, const std::string& prefix, float x) {
    MakePanel(window, prefix + "Frame", UIAnchor::Center, {x, -95}, {150, 150});
    UIImage& avatar =
        MakeImage(window, prefix + "Avatar", "avatar_0", UIAnchor::Center, {x, -95}, {132, 132});
    UIImage& rank = MakeImage(window, prefix + "Rank", "rank_0", UIAnchor::Center, {x + 52, -40}, {56, 56});
    UIText& name =
        MakeLabel(window, prefix + "Name", "", UIAnchor::Center, {x, 2}, {190, 36}, 22, palette::kTextDark);
    name.shadow = false;
    name.bestFit = true;
    name.wrap = false;
    name.minFontSize = 12;
    UIText& score = MakeLabel(window, prefix + "Score", "00000000", UIAnchor::Center, {x, 44}, {190, 44}, 30,
                              palette::kTextDark);
    score.shadow = false;
    return {&avatar, &rank, &name, &score};
}

GameObject& ResultTitle(GameObject& window, const std::string& name, const std::string& translationName,
                        Color color) {
    UIText& title = MakeLabel(window, name, "", UIAnchor::Center, {0, -225}, {420, 60}, 44, color);
    title.outline = true;
    title.outlineColor = Color::Rgb(90, 40, 60);
    title.bestFit = true;
    title.wrap = false;
    title.minFontSize = kMinCaptionPx;
    Localized(title, translationName);
    return title.gameObject();
}

void BuildResultWindow() {
    World& w = World::Get();
    GameObject& holder = w.CreateObject("EndGameMessageAI");
    holder.AddComponent<Canvas>(10);
    GameObject& window = w.CreateObject("ResultWindow", &holder);
    window.SetActive(false);
    window.AddComponent<UIRect>().Stretch();
    auto& dim = window.AddComponent<UIImage>();
    dim.color = {0.03f, 0.02f, 0.12f, 0.62f};  // catches every tap so the board rests under the window

    MakePanel(window, "Panel", UIAnchor::Center, {0, -20}, {480, 540});
    auto& message = holder.AddComponent<bubbles::EndGameMessageAI>();
    message._messageEndGame = &window;
    message._win = &ResultTitle(window, "Win", "You win!", palette::kAccent);
    message._lose = &ResultTitle(window, "Lose", "You lose!", Color::Rgb(150, 190, 255));
    message._draw = &ResultTitle(window, "Draw", "Draw!", Color::Rgb(255, 170, 220));

    const SideViews my = Side(window, "My", -115);
    const SideViews other = Side(window, "Other", 115);
    UIText& versus =
        MakeLabel(window, "Versus", "VS", UIAnchor::Center, {0, -95}, {60, 40}, 30, palette::kAccent);
    versus.outline = true;
    versus.outlineColor = Color::Rgb(150, 70, 20);
    message._avatarMy = my.avatar;
    message._rankMy = my.rank;
    message._nameMy = my.name;
    message._textScoreMy = my.score;
    message._avatarOther = other.avatar;
    message._rankOther = other.rank;
    message._nameOther = other.name;
    message._textScoreOther = other.score;

    BuildPlayAgainButton(window, {0, 150});
}

}  // namespace

void BuildAiGameScene(const SceneContext& context) {
    TapSceneParts parts = BuildTapSceneBase(context, bubbles::TypeMoveGroup::Upper, false);
    parts.popups->pointsPerBubble = 10;
    const bubbles::AiGameConfig config = bubbles::LoadAiGameConfig();
    World& w = World::Get();

    GameObject& match = w.CreateObject("ComputerMatch");
    // The score listens to the pops before the turn handler, so the points go to the side that moved.
    auto& score = match.AddComponent<bubbles::ScoreAI>();
    score._scoreText = parts.scoreText;
    auto& input = match.AddComponent<bubbles::TapSystemAI>();
    auto& agent = match.AddComponent<bubbles::AgentAI>();
    agent._timeForTurn = config.timeForTurn;
    agent._timeAddForTenTurns = config.timeAddForTenTurns;
    agent._timeOffSetForTurn = config.timeOffSetForTurn;
    match.AddComponent<bubbles::PlayerTurnAI>();
    match.AddComponent<bubbles::TurnInformerAI>()._infoTurn = &TurnLabel(*parts.hud);
    match.AddComponent<bubbles::RandomNickNames>().Names = config.nickNames;
    BuildResultWindow();
    w.CreateObject("ScoreRecorder").AddComponent<bubbles::AddScoreToProfileMultiplayer>();

    // While the settings are open neither side moves.
    Ref<bubbles::TapSystemAI> inputRef(&input);
    Ref<bubbles::AgentAI> agentRef(&agent);
    parts.settings->onOpenChanged = [inputRef, agentRef](bool open) {
        if (agentRef.alive()) agentRef->Hold(open);
        if (inputRef.alive()) inputRef->SetEnabled(!open && bubbles::PlayerTurnAI::IsYourTurn);
    };
    parts.shellRoot->GetComponent<shell::SoundButton>()->FindButtons();

    if (TapGameScriptDriver* driver = AddScriptDriverWhenScripted(context.options)) {
        auto& printer = w.CreateObject("StatePrinter").AddComponent<AiGameStatePrinter>();
        Ref<AiGameStatePrinter> printerRef(&printer);
        driver->mayMove = [] { return bubbles::PlayerTurnAI::IsYourTurn; };
        driver->score = [] {
            const auto& s = bubbles::ScoreAI::Instance;
            return s.alive() ? static_cast<int>(s->MyScore) : 0;
        };
        driver->emitEnd = [printerRef] {
            if (printerRef.alive()) printerRef->EmitResult();
        };
    }
}

}  // namespace app
