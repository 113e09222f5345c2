/*
 * Assembles the two matchmaking scenes and the online match scene, and tells which runs must
 * follow real time. Both matchmaking builders share one waiting screen and differ in the launcher
 * that drives it, which is given the scenes to load for an online match and for a computer match.
 * The match scene extends the ordinary tap scene with networked objects, turn and absence handling
 * and an end window. Its callbacks share one record of holds, so that open settings, an absent
 * opponent and a departed one can each block input without undoing one another.
 */
#include "app/online_scenes.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "app/brand.h"
#include "app/end_window_best.h"
#include "app/leaderboard_window.h"
#include "app/match_hud.h"
#include "app/menu_ui.h"
#include "app/online_script_driver.h"
#include "app/score_popups.h"
#include "app/settings_window.h"
#include "app/tapgame_scenes.h"
#include "app/ui_factory.h"
#include "app/versus_window.h"
#include "generation/bubble_grid_generator.h"
#include "i18n/localized_text.h"
#include "match/add_score_to_profile_multiplayer.h"
#include "match/bubble_game_time.h"
#include "match/bubble_global_game_state.h"
#include "net/network_view.h"
#include "net/room_service.h"
#include "online/board_check.h"
#include "online/end_game_message_online.h"
#include "online/grid_generator_online.h"
#include "online/hide_load_bubbles_screen.h"
#include "online/launcher_multiplayer.h"
#include "online/launcher_multiplayer_rework.h"
#include "online/launcher_not_found_logic.h"
#include "online/launcher_timer.h"
#include "online/matrix_multiplayer_controller.h"
#include "online/multiplayer_exit_room.h"
#include "online/online_comeback.h"
#include "online/online_config.h"
#include "online/opponent_silence_watch.h"
#include "online/player_turn_controller.h"
#include "online/player_turn_informer.h"
#include "online/profile_online.h"
#include "online/relayed_call_queue.h"
#include "online/score_online.h"
#include "online/tap_system_online.h"
#include "platform/scene_manager.h"
#include "platform/state_output.h"
#include "platform/ui/canvas.h"
#include "platform/world.h"
#include "shell/app_scene_switcher.h"
#include "sound/sound_button.h"

namespace app {

using namespace platform;

namespace {

// Network identities of the match scene's objects, equal on both devices.
constexpr int kBoardView = 1;
// The view numbers must differ from one another within the scene. Renumbering one would separate
// this build from a device that still uses the old number.
constexpr int kTurnView = 2;
constexpr int kProfileView = 3;
constexpr int kResultView = 4;

const char* kMenuScene = "Menu";
const char* kMatchmakingScene = "Matchmaking";
const char* kOnlineGameScene = "OnlineGame";
const char* kAiGameScene = "AiGame";

// Prefers the scene switcher and falls back to a direct load when there is none, so leaving a
// scene works in both cases.
void LoadThroughSwitcher(const std::string& scene) {
    if (shell::AppSceneSwitcher* switcher = shell::AppSceneSwitcher::Instance()) {
        switcher->LoadScene(scene);
        return;
    }
    SceneManager::LoadScene(scene);
}

// An empty host gives no settings at all, which leaves the choice of server to the launcher.
// Otherwise the stored settings are the base, and whatever is not overwritten below keeps its
// stored value.
std::optional<RoomServiceSettings> ServerOf(const CommandLine& o) {
    if (o.serverHost.empty()) return std::nullopt;
    RoomServiceSettings s = RoomServiceSettings::FromPrefs();
    s.host = o.serverHost;
    s.port = o.serverPort;
    s.tls = o.serverTls;
    // A named server is the one to meet on: starting one of our own would hide that it is unreachable.
    s.startEmbedded = false;
    return s;
}

// The waiting screen's status line and the "room" state line: connecting, waiting in a room, opponent
// found.
class MatchmakingStatus : public Component, public IRoomServiceCallbacks {
  public:
    Ref<UIText> status;

    // The room service is shared and outlives this scene, so the registration has to be undone in
    // OnDestroy. Otherwise the service would go on calling a destroyed component.
    void Awake() override { RoomService::Shared().AddCallbackTarget(this); }
    void OnDestroy() override { RoomService::Shared().RemoveCallbackTarget(this); }
    void Start() override {
        // This is the text before the first network event; the callbacks below replace it as the
        // connection advances.
        Show(RoomService::Shared().ServerRestarted() ? "Server restarting" : "Connecting...");
    }

    void OnConnectedToMaster() override { Show("Looking for an opponent..."); }
    void OnJoinedRoom() override {
        const RoomService& s = RoomService::Shared();
        // The room can be null here, which gives an empty name in the state line and the waiting
        // text on screen.
        const NetRoom* room = s.CurrentRoom();
        // The ordered JSON type keeps the keys as written: event, name, master.
        StateOutput::EmitOrdered(nlohmann::ordered_json{
            {"event", "room"}, {"name", room ? room->Name : ""}, {"master", s.IsMasterClient()}});
        // The count includes this player, so 2 means that the opponent was already in the room.
        // With 1, the text changes later in OnPlayerEnteredRoom.
        Show(room && room->PlayerCount() >= 2 ? "Opponent found!" : "Waiting for an opponent...");
    }
    void OnPlayerEnteredRoom(const NetPlayer&) override { Show("Opponent found!"); }
    void OnPlayerLeftRoom(const NetPlayer&) override { Show("Waiting for an opponent..."); }
    void OnDisconnected(const std::string& reason) override {
        Show(IsServerRestart(reason) ? "Server restarting" : "No connection to the game server");
    }

  private:
    void Show(const std::string& name) {
        // A callback may arrive when the label is already gone, so it is checked on each call.
        if (status.alive()) shell::LocalizedText::Set(*status, name);
    }
};

// The parts of the waiting screen that its scene still has to wire. The pointers own nothing and
// hold only while the scene's objects exist.
struct WaitingScreen {
    GameObject* root;
    Button* back;
    GameObject* computerNotice;
    GameObject* searching;
};

// The waiting screen: title, spinner, status, the clock, the not-found message and the back button.
WaitingScreen BuildWaitingScreen(const bubbles::OnlineConfig& config) {
    // Prepares the display and the give-up timing but starts no search: the caller adds a launcher
    // and connects the back button.
    World& w = World::Get();
    GameObject& shellRoot = w.CreateObject("SceneShell");
    BuildSceneSound(shellRoot);

    GameObject& back = MakeCanvas("Background", 0);
    MakeImage(back, "Background", "background", UIAnchor::Stretch, {}, {}).preserveAspect = false;

    GameObject& canvas = MakeCanvas("Waiting", 10);
    MakePanel(canvas, "Panel", UIAnchor::Center, {0, 0}, {480, 640});
    MakeLogo(canvas, {0, -230}, 0.7f);
    MakeTitle(canvas, "Online match", -130);

    // The spinner and the status line share this parent, so hiding one object hides both. The
    // clock hangs on the canvas instead and stays visible.
    GameObject& searching = MakeRect(canvas, "Searching", UIAnchor::Stretch, {}, {});
    MakeSpinner(searching, {0, -30});
    UIText& status =
        MakeLabel(searching, "Status", "", UIAnchor::Center, {0, 50}, {420, 40}, 26, palette::kTextDark);
    status.shadow = false;
    status.bestFit = true;
    status.wrap = false;
    status.minFontSize = kMinCaptionPx;
    w.CreateObject("MatchmakingStatus").AddComponent<MatchmakingStatus>().status = &status;

    UIText& clock =
        MakeLabel(canvas, "WaitTime", "0:00", UIAnchor::Center, {0, 110}, {200, 56}, 44, palette::kAccent);
    clock.outline = true;
    clock.outlineColor = Color::Rgb(150, 70, 20);

    GameObject& notFound = MakeRect(canvas, "NotFound", UIAnchor::Stretch, {}, {});
    UIText& message = MakeLabel(notFound, "NotFoundText", "", UIAnchor::Center, {0, 10}, {420, 80}, 28,
                                Color::Rgb(196, 60, 40));
    message.shadow = false;
    Localized(message, "No opponent found");
    // Starts hidden, because its text takes the same place as the spinner and the status line. The
    // give-up logic below receives both objects so that one can replace the other.
    notFound.SetActive(false);

    GameObject& computer = MakeRect(canvas, "PlayComputer", UIAnchor::Stretch, {}, {});
    UIText& computerText = MakeLabel(computer, "PlayComputerText", "", UIAnchor::Center, {0, 5}, {420, 110},
                                     28, palette::kTextDark);
    computerText.shadow = false;
    Localized(computerText, "No opponent found — you play the computer");
    // Hidden for the same reason: it takes the middle of the panel, and the launcher gets it
    // together with the searching group it replaces.
    computer.SetActive(false);

    GameObject& timerObject = w.CreateObject("LauncherTimer");
    auto& timer = timerObject.AddComponent<bubbles::LauncherTimer>();
    timer.textTime = &clock;
    auto& giveUp = timerObject.AddComponent<bubbles::LauncherNotFoundLogic>();
    giveUp.messageNotFound = &notFound;
    giveUp.textForHide = &searching;
    giveUp._min = config.notFoundMin;
    giveUp._max = config.notFoundMax;

    Button& backButton = MakeTextButton(canvas, "Back", "Back", {0, 220}, {260, 76});
    // The back button is the only one on this screen, so the sounds are hooked right after it.
    HookButtonSounds(shellRoot);
    return {&canvas, &backButton, &computer, &searching};
}

}  // namespace

void BuildMatchmakingScene(const SceneContext& context) {
    const CommandLine& o = context.options;
    const bubbles::OnlineConfig config = bubbles::LoadOnlineConfig();
    const WaitingScreen screen = BuildWaitingScreen(config);
    World::Get().CreateObject("RejoinTokenKeeper").AddComponent<bubbles::RejoinTokenKeeper>();
    auto& launcher = World::Get().CreateObject("Launcher").AddComponent<bubbles::LauncherMultiplayerRework>();
    launcher.SceneAI = kAiGameScene;
    launcher.SceneMultiplayer = kOnlineGameScene;
    // A waiting time from the command line wins over the configured one: with 3 given, the
    // launcher gets 3 whatever the configuration says.
    launcher._waitingTime = o.waitSec.value_or(config.waitingTime);
    launcher.settings = ServerOf(o);
    launcher.loadScene = LoadThroughSwitcher;
    launcher.computerNotice = screen.computerNotice;
    launcher.hiddenWhileComputer = screen.searching;
    // The launcher is told first, then the connection is closed, and only then is the menu loaded.
    // The service is shared between scenes, so without the disconnect the connection could follow
    // the player into the menu.
    screen.back->onClick.Add(&launcher, "back", [&launcher] {
        launcher.OnBackButtonClicked();
        RoomService::Shared().Disconnect();
        LoadThroughSwitcher(kMenuScene);
    });
}

void BuildMatchmakingClassicScene(const SceneContext& context) {
    const CommandLine& o = context.options;
    const bubbles::OnlineConfig config = bubbles::LoadOnlineConfig();
    const WaitingScreen screen = BuildWaitingScreen(config);
    // This launcher is also given the menu scene, so its own back handler can do the leaving and
    // no extra steps are wired here. It does not receive the computer notice, which therefore
    // stays hidden.
    auto& launcher = World::Get().CreateObject("Launcher").AddComponent<bubbles::LauncherMultiplayer>();
    launcher._gameScene = kOnlineGameScene;
    launcher._gameAiScene = kAiGameScene;
    launcher._menuScene = kMenuScene;
    launcher._joinAiSec = o.waitSec.value_or(config.joinAiSec);
    launcher.settings = ServerOf(o);
    launcher.loadScene = LoadThroughSwitcher;
    screen.back->onClick.Add(&launcher, &bubbles::LauncherMultiplayer::OnBackButtonClicked);
}

void BuildOnlineGameScene(const SceneContext& context) {
    // The boards stay equal only when no device drops bubbles of its own choosing into them.
    SceneContext c = context;
    // The context is read-only, so the refill setting is changed in a copy. Later settings are
    // still read from the original.
    c.options.refill = "off";
    TapSceneParts parts = BuildTapSceneBase(c, bubbles::TypeMoveGroup::Upper, false);
    parts.popups->pointsPerBubble = 10;
    // The turn is read at each call instead of being stored once, because it changes throughout
    // the match.
    parts.popups->opponentMoves = [] { return !bubbles::PlayerTurnController::IsYourTurn; };
    const bubbles::OnlineConfig config = bubbles::LoadOnlineConfig();
    World& w = World::Get();

    // The master client generates (or, given --board, lays out) the board; the other device builds it
    // from the master's text.
    bubbles::MatrixGroup fixedBoard;
    // The tap scene's own generator must not lay out a board by itself, so its automatic start is
    // turned off. Its start matrix is kept for the online generator; without a live generator the
    // fixed board stays empty.
    if (parts.scene.generator.alive()) {
        parts.scene.generator->createAfterStart = false;
        fixedBoard = parts.scene.generator->startMatrix;
    }

    GameObject& boardSync = w.CreateObject("OnlineBoard");
    // On each networked object of this scene the view is added before the other components, so one
    // that looks for its view on waking can find it. Keep that order when adding components.
    boardSync.AddComponent<NetworkView>(kBoardView);
    boardSync.AddComponent<bubbles::MatrixMultiplayerController>();
    auto& generator = boardSync.AddComponent<bubbles::GridGeneratorOnline>();
    generator.fixedBoard = fixedBoard;

    GameObject& turns = w.CreateObject("OnlineTurns");
    turns.AddComponent<NetworkView>(kTurnView);
    turns.AddComponent<bubbles::RelayedCallQueue>();
    turns.AddComponent<bubbles::BoardCheck>();
    auto& score = turns.AddComponent<bubbles::ScoreOnline>();
    score.outText = parts.scoreText;
    auto& input = turns.AddComponent<bubbles::TapSystemOnline>();
    // Input starts disabled so that no tap counts before the turn controller, which receives it
    // just below, has taken over.
    input.SetEnabled(false);
    auto& turnController = turns.AddComponent<bubbles::PlayerTurnController>();
    turnController.tapSystem = &input;
    auto& turnInformer = turns.AddComponent<bubbles::PlayerTurnInformer>();
    turnInformer._turnInfo = &MakeTurnLabel(*parts.hud);
    w.CreateObject("RejoinTokenKeeper").AddComponent<bubbles::RejoinTokenKeeper>();
    auto& comeback = turns.AddComponent<bubbles::OnlineComeback>();
    // While the other player's place is kept: a note with the seconds left, and the way out.
    GameObject& away = MakeCanvas("OpponentAway", 7);
    MakePanel(away, "Panel", UIAnchor::Center, {0, 0}, {440, 230});
    UIText& awayText =
        MakeCaption(away, "Text", "Opponent reconnecting…", UIAnchor::Center, {0, -70}, {410, 40}, 26);
    awayText.wrap = false;
    awayText.bestFit = true;
    UIText& countdown =
        MakeLabel(away, "Countdown", "60", UIAnchor::Center, {0, -20}, {200, 48}, 36, palette::kAccent);
    countdown.outline = true;
    countdown.outlineColor = Color::Rgb(150, 70, 20);
    Button& leaveWhileAway = MakeTextButton(away, "LeaveMatch", "Leave", {0, 60}, {240, 68});
    comeback.awayNotice = &away;
    comeback.awayCountdown = &countdown;
    GameObject& profiles = w.CreateObject("ProfileOnline");
    profiles.AddComponent<NetworkView>(kProfileView);
    auto& profileOnline = profiles.AddComponent<bubbles::ProfileOnline>();

    // The ways out of the match meet in this one component: the leave and menu buttons, the
    // settings window, "Play again" and the silence watch. A new exit should go through it as
    // well.
    auto& exitRoom = w.CreateObject("MultiplayerExitRoom").AddComponent<bubbles::MultiplayerExitRoom>();
    exitRoom._restartScene = kMatchmakingScene;
    exitRoom._menuScene = kMenuScene;
    exitRoom.loadScene = LoadThroughSwitcher;
    leaveWhileAway.onClick.Add(&exitRoom, &bubbles::MultiplayerExitRoom::OnClickExitInGame);
    auto& silenceWatch = w.CreateObject("OpponentSilenceWatch").AddComponent<bubbles::OpponentSilenceWatch>();
    // As with the waiting time, a value from the command line replaces the configured one.
    silenceWatch.greetingSec = context.options.boardWaitSec.value_or(config.boardWaitSec);
    // An opponent who stays silent sends the player down the restart path, which is set to the
    // matchmaking scene, and not to the menu.
    silenceWatch.giveUp = [&exitRoom] { exitRoom.OnClickRestart(); };

    const VersusWindow v = BuildVersusWindow("EndGameMessageOnline");
    v.holder->AddComponent<NetworkView>(kResultView);
    auto& message = v.holder->AddComponent<bubbles::EndGameMessageOnline>();
    message._profileOnline = &profileOnline;
    WireVersusWindow(message, v);
    message.opponentGoneWaitSec = config.opponentGoneWaitSec;
    UIText& left = MakeLabel(*v.window, "OpponentLeft", "", UIAnchor::Center, {0, -225}, {420, 60}, 34,
                             Color::Rgb(150, 190, 255));
    left.outline = true;
    left.outlineColor = Color::Rgb(90, 40, 60);
    Localized(left, "Opponent left");
    // Hidden at first; the end message is given this line so that it can show it when the result
    // comes from a departed opponent.
    left.gameObject().SetActive(false);
    message._opponentLeftMessage = &left.gameObject();

    // Between this device's end and the opponent's score: a note over the emptied board.
    GameObject& waitingCanvas = MakeCanvas("WaitingForScore", 9);
    MakePanel(waitingCanvas, "Panel", UIAnchor::Center, {0, 0}, {440, 120});
    MakeCaption(waitingCanvas, "Text", "Waiting for the opponent's score...", UIAnchor::Center, {0, 0},
                {400, 60}, 26);
    waitingCanvas.SetActive(false);
    message._waitingMessage = &waitingCanvas;
    message._awayNotice = &away;

    // An opponent who left during the match: the player is told before going back.
    GameObject& leftCanvas = MakeCanvas("OpponentLeftNotice", 11);
    MakePanel(leftCanvas, "Panel", UIAnchor::Center, {0, 0}, {440, 200});
    MakeCaption(leftCanvas, "Text", "Your opponent left", UIAnchor::Center, {0, -40}, {400, 50}, 30);
    Button& leftMenu = MakeTextButton(leftCanvas, "LeftMenu", "Menu", {0, 40}, {240, 68});
    leftMenu.onClick.Add(&exitRoom, &bubbles::MultiplayerExitRoom::OnClickExitInGame);
    // This notice has canvas order 11, above the waiting note at 9, the loading panel at 8 and the
    // away panel at 7, so it is drawn over all of them.
    leftCanvas.SetActive(false);
    exitRoom.opponentLeftNotice = &leftCanvas;

    Button& again = MakeTextButton(*v.window, "PlayAgain", "Play again", {0, 112}, {320, 76});
    // "Play again" takes the restart path and so looks for an opponent afresh through matchmaking;
    // it does not replay this board.
    again.onClick.Add(&exitRoom, &bubbles::MultiplayerExitRoom::OnClickRestart);
    Button& exit = MakeTextButton(*v.window, "Exit", "Menu", {0, 196}, {320, 72});
    exit.onClick.Add(&exitRoom, &bubbles::MultiplayerExitRoom::OnClickExitInGame);
    BuildEndWindowWatch(*v.window, 280);
    AddEndWindowLeaderboards(*v.window, "online", {0, 280});

    // The loading indicator until this device's board exists.
    GameObject& loading = MakeCanvas("Loading", 8);
    MakePanel(loading, "Panel", UIAnchor::Center, {0, 0}, {360, 220});
    MakeSpinner(loading, {0, -20});
    MakeCaption(loading, "Text", "Loading...", UIAnchor::Center, {0, 60}, {320, 40}, 26);
    w.CreateObject("HideLoadBubblesScreen").AddComponent<bubbles::HideLoadBubblesScreen>()._loadingCircle =
        &loading;

    w.CreateObject("ScoreRecorder").AddComponent<bubbles::AddScoreToProfileMultiplayer>();

    // The input is held while the settings are open, while the opponent is away and once they are gone;
    // the clock stands still while the opponent is away or gone.
    struct Holds {
        // The three reasons are kept apart because they can overlap. If the settings open, the
        // opponent drops out and the settings close again, away is still true and the input stays
        // held until the opponent returns.
        bool settings = false, away = false, gone = false;
    };
    // The callbacks run long after this function has returned, so the record is shared by pointer.
    // Each lambda copies the pointer, and all of them see the same flags.
    auto holds = std::make_shared<Holds>();
    // These references can be asked whether their object still exists, which the callbacks do
    // before each use, since an event may arrive while the scene is being taken down.
    Ref<bubbles::PlayerTurnController> turnsRef(&turnController);
    Ref<bubbles::BubbleGameTime> clockRef(parts.scene.clock.get());
    Ref<bubbles::PlayerTurnInformer> informerRef(&turnInformer);
    Ref<bubbles::EndGameMessageOnline> messageRef(&message);
    Ref<GameObject> waitingRef(&waitingCanvas), awayRef(&away);
    // The input hold is set from all three flags together, so a callback changes its own flag and
    // then calls this.
    auto apply = [holds, turnsRef] {
        if (turnsRef.alive()) turnsRef->Hold(holds->settings || holds->away || holds->gone);
    };
    parts.settings->onOpenChanged = [holds, apply](bool open) {
        holds->settings = open;
        apply();
    };
    // The match counts as running when there is no game state object, or when its end count is
    // still zero.
    const auto matchRunning = [] {
        const auto& state = bubbles::BubbleGlobalGameState::Instance;
        return !state.alive() || state->EndCount() == 0;
    };
    comeback.onAwayChanged = [holds, apply, clockRef, informerRef, messageRef, waitingRef,
                              matchRunning](bool isAway) {
        // Departure is final: once gone is set, a late away or return event must not restart the
        // clock or bring a panel back.
        if (holds->gone) return;
        holds->away = isAway;
        apply();
        if (informerRef.alive()) informerRef->SetOpponentAway(isAway);
        // A clock without a limit is left alone, and so is one whose match has ended: an opponent
        // returning while the scores are exchanged must not start it again.
        if (clockRef.alive() && !clockRef->IsUnlimitTime && matchRunning()) {
            if (isAway)
                clockRef->StopTime();
            else
                clockRef->ContinueTime();
        }
        // One panel at a time: the waiting note makes room for the away panel and comes back after it.
        if (waitingRef.alive())
            waitingRef->SetActive(!isAway && messageRef.alive() && messageRef->WaitingForScore());
    };
    exitRoom.onOpponentLeft = [holds, apply, clockRef, awayRef, waitingRef] {
        // The flag is set before apply so that the hold takes effect at once. Nothing here clears
        // it, so the input stays held for the rest of the scene even if the settings are opened
        // and closed.
        holds->gone = true;
        apply();
        if (clockRef.alive()) clockRef->StopTime();
        // The away panel and the waiting note both expect something more from the opponent, so
        // they make way for the notice that the opponent has left.
        if (awayRef.alive()) awayRef->SetActive(false);
        if (waitingRef.alive()) waitingRef->SetActive(false);
    };
    // Leaving from the settings uses the same exit as the in-game buttons, so the room is left the
    // same way.
    parts.settings->leaveToMenu = [&exitRoom] { exitRoom.OnClickExitInGame(); };
    // Must follow the last button built above; one created later would not be found for its click
    // sound.
    parts.shellRoot->GetComponent<shell::SoundButton>()->FindButtons();

    // The match's event lines come in a window too: its replay is recorded from them.
    const CommandLine& o = context.options;
    auto& driver = w.CreateObject("OnlineScriptDriver").AddComponent<OnlineScriptDriver>();
    driver.input = &input;
    // An empty option keeps the driver's own default. Otherwise only the exact word "best" turns
    // the flag on, and another value turns it off.
    if (!o.autoplay.empty()) driver.autoplayBest = o.autoplay == "best";
    driver.quitWhenDone = o.headless;
}

// The order of the tests matters: a replay answers false even if a server is named or its scene is
// the online match. After that a named server is enough for true, whatever the scene.
bool RunFollowsRealTime(const CommandLine& o) {
    // A replay meets nobody: it plays from its recording.
    if (!o.replayFile.empty()) return false;
    if (!o.serverHost.empty()) return true;
    // Without a server name only the two matchmaking scenes and the online match count, so a run
    // of "AiGame" gives false.
    return o.scene == kMatchmakingScene || o.scene == "MatchmakingClassic" || o.scene == kOnlineGameScene;
}

}  // namespace app
