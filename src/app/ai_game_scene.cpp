/*
 * Assembles the match against the computer on top of the common tap game scene. One match object
 * carries the score, the player's input, the computer player and the turn handler; the result
 * window and the score recorder are separate objects. The parts share the class-wide
 * PlayerTurnAI::IsYourTurn, which the popups, the settings callback and the script driver read at
 * the moment they need it. A scripted run also gets a state printer.
 */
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
#include "app/end_window_best.h"
#include "app/leaderboard_window.h"
#include "app/match_hud.h"
#include "app/score_popups.h"
#include "app/settings_window.h"
#include "app/tapgame_scenes.h"
#include "app/tapgame_script_driver.h"
#include "app/ui_factory.h"
#include "app/versus_window.h"
#include "match/add_score_to_profile_multiplayer.h"
#include "platform/world.h"
#include "sound/sound_button.h"
#include "tapgame/bubble_tap_game_controller.h"

namespace app {

using namespace platform;

namespace {

// Who the player is up against, in the bottom line beside whose turn it is: the computer and the name
// it plays under.
UIText& BuildOpponentLine(UIText& turnLabel) {
    // The turn label moves to the right to make room for the opponent. The caption's right edge is
    // at -158 + 98 = -60 and the name's left edge at 2 - 55 = -53, so the two read as one phrase.
    GameObject& line = *turnLabel.gameObject().parent();
    if (GameObject* panel = line.FindChild("TurnPanel")) panel->GetComponent<UIRect>()->size = {530, 44};
    turnLabel.GetComponent<UIRect>()->anchoredPosition = {150, -4};
    turnLabel.GetComponent<UIRect>()->size = {210, 40};
    UIText& caption = MakeCaption(line, "OpponentCaption", "Against the computer:", UIAnchor::Bottom,
                                  {-158, -6}, {196, 36}, kMinCaptionPx, TextAlign::MiddleRight);
    caption.wrap = false;
    caption.bestFit = true;
    // Still readable at the smallest window: 15 px is 12 screen pixels at 0.8.
    caption.minFontSize = 15;
    // Empty until EndGameMessageAI has chosen the opponent and writes the name here.
    UIText& name =
        MakeLabel(line, "OpponentName", "", UIAnchor::Bottom, {2, -6}, {110, 36}, 22, palette::kAccent);
    name.shadow = false;
    name.outline = true;
    name.outlineColor = Color::Rgb(150, 70, 20);
    name.alignment = TextAlign::MiddleLeft;
    name.bestFit = true;
    name.wrap = false;
    name.minFontSize = 15;
    return name;
}

void BuildResultWindow(UIText& turnLabel) {
    const VersusWindow v = BuildVersusWindow("EndGameMessageAI");
    auto& message = v.holder->AddComponent<bubbles::EndGameMessageAI>();
    WireVersusWindow(message, v);
    // Has to be wired before the component starts, because its Init writes the opponent's name to
    // this label.
    message._nameOnBoard = &BuildOpponentLine(turnLabel);

    BuildPlayAgainButton(*v.window, {0, 112});
    BuildBackToMenuButton(*v.window, {0, 200});
    BuildEndWindowWatch(*v.window, 288);
    AddEndWindowLeaderboards(*v.window, "computer", {0, 288});
}

}  // namespace

void BuildAiGameScene(const SceneContext& context) {
    TapSceneParts parts = BuildTapSceneBase(context, bubbles::TypeMoveGroup::Upper, false);
    // Must match the 10 points per bubble that ScoreAI adds; the two numbers are not linked.
    parts.popups->pointsPerBubble = 10;
    parts.popups->opponentMoves = [] { return !bubbles::PlayerTurnAI::IsYourTurn; };
    const bubbles::AiGameConfig config = bubbles::LoadAiGameConfig();
    World& w = World::Get();

    GameObject& match = w.CreateObject("ComputerMatch");
    // The score listens to the pops before the turn handler, so the points go to the side that moved.
    auto& score = match.AddComponent<bubbles::ScoreAI>();
    score._scoreText = parts.scoreText;
    auto& input = match.AddComponent<bubbles::TapSystemAI>();
    auto& agent = match.AddComponent<bubbles::AgentAI>();
    // These replace the component's own defaults. With the built-in configuration the schedule
    // after 20 turns is 1.2 + 0.4 * 0.1 * 20 = 2.0 seconds, and the offset of 0.35 spreads the
    // draw from 1.65 to 2.35.
    agent._timeForTurn = config.timeForTurn;
    agent._timeAddForTenTurns = config.timeAddForTenTurns;
    agent._timeOffSetForTurn = config.timeOffSetForTurn;
    match.AddComponent<bubbles::PlayerTurnAI>();
    UIText& turnLabel = MakeTurnLabel(*parts.hud);
    match.AddComponent<bubbles::TurnInformerAI>()._infoTurn = &turnLabel;
    // EndGameMessageAI looks this component up by type when it starts, so nothing else has to
    // point to it.
    match.AddComponent<bubbles::RandomNickNames>().Names = config.nickNames;
    BuildResultWindow(turnLabel);
    w.CreateObject("ScoreRecorder").AddComponent<bubbles::AddScoreToProfileMultiplayer>();

    // While the settings are open neither side moves.
    Ref<bubbles::TapSystemAI> inputRef(&input);
    Ref<bubbles::AgentAI> agentRef(&agent);
    // Opening the window holds the computer and turns the input off, whoever is to move. Closing
    // it turns the input back on only in the player's turn; otherwise the player could tap during
    // the computer's. The references are checked because the callback may run after the match
    // object is gone.
    parts.settings->onOpenChanged = [inputRef, agentRef](bool open) {
        if (agentRef.alive()) agentRef->Hold(open);
        if (inputRef.alive()) inputRef->SetEnabled(!open && bubbles::PlayerTurnAI::IsYourTurn);
    };
    parts.shellRoot->GetComponent<shell::SoundButton>()->FindButtons();

    // The driver is null in an unscripted run, and then no printer is created. Otherwise its hooks
    // let it move only in the player's turn, report the player's score and print the result at the
    // end.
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
