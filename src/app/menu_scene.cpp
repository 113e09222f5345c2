/*
 * Builds the menu scene as a set of windows under one menu canvas: a loader window, the main
 * window with the game buttons, and the windows that its other buttons open. The shell object
 * comes first, because the scene controller and tutorial routing on it are handed to the buttons
 * and its sound component goes to the settings window. Captions are grouped and click sounds
 * hooked only once the buttons exist. The menu starts on the loader, which names the main window
 * as the one to open next.
 */
#include "app/menu_scene.h"

#include "app/about_window.h"
#include "app/art/art_catalogue.h"
#include "app/brand.h"
#include "app/caption_group.h"
#include "app/developer_window.h"
#include "app/leaderboard_window.h"
#include "app/match_hud.h"
#include "app/menu_settings_window.h"
#include "app/menu_ui.h"
#include "app/profile_window.h"
#include "app/signin_scene.h"
#include "app/ui_factory.h"
#include "i18n/localized_text.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"
#include "platform/system.h"
#include "platform/world.h"
#include "profile/utils.h"
#include "shell/app_scene_controller.h"
#include "shell/bubble_tutorial_show.h"
#include "shell/get_app_version.h"
#include "shell/hide_fake_load_circle.h"
#include "shell/in_game_menu_controller.h"
#include "shell/loader_config.h"
#include "shell/signin/facebook_init.h"
#include "shell/signin/log_out_profile.h"
#include "shell/signin/menu_log_out_log_in.h"
#include "sound/sounds_play.h"

namespace app {

using namespace platform;

namespace {

// Asks to quit from Update rather than on creation, so the scene around it is completely built
// before the request is made.
class QuitOnFirstUpdate : public Component {
  public:
    void Update() override { Application::Quit(); }
};

// Passes no panel size, so MakeWindow draws no panel and the logo and spinner stand directly on
// the backdrop. The window gets both a longest wait in seconds and a check for finished art.
shell::InGame_Window& BuildLoaderWindow(GameObject& menu, bool headless) {
    auto& window = MakeWindow(menu, "Loader", shell::MenuType::loader);
    MakeLogo(window.gameObject(), {0, -80});
    GameObject& spinner = MakeSpinner(window.gameObject(), {0, 120});
    window.gameObject().AddComponent<shell::HideFakeLoadCircle>().Circle = &spinner;
    const shell::LoaderTiming& timing = shell::Loaders().menu;
    window.waitingTime = timing.longestSec;
    // The capture copies the names and the flag, because the window calls this check long after
    // this function's locals are gone.
    window.readyToLeave = [names = timing.waitFor, headless] {
        return art::ArtCatalogue::Get().Made(names, headless);
    };
    return window;
}

// A tutorial-routed entry: enabled while its game is registered.
Button& MakeRoutedButton(GameObject& parent, const std::string& name, const std::string& caption,
                         const std::string& scene, Vec2 position, Vec2 size,
                         shell::BubbleTutorialShow& routing, void (shell::BubbleTutorialShow::*entry)()) {
    // Unlike MakeSceneButton, a click goes to the routing component, which decides what happens
    // next. The scene name serves here only to test that the game is registered.
    Button& b = MakeTextButton(parent, name, caption, position, size);
    b.interactable = SceneManager::Exists(scene);
    b.onClick.Add(&routing, entry);
    return b;
}

// "Log-in" while signed out, "Log-out" while signed in; either way on to the sign-in screen.
void BuildLogInOutEntry(GameObject& window, Vec2 position) {
    Button& b = MakeTextButton(window, "LogInOut", "Log-in", position, {200, 76});
    auto& label = b.gameObject().AddComponent<bubbles::MenuLogOutLogIn>();
    label._actionText = b.gameObject().FindChild("Label")->GetComponent<UIText>();
    auto& logout = b.gameObject().AddComponent<bubbles::LogOutProfile>();
    b.onClick.Add(&logout, "logInOut", [&logout] {
        // Logging out is done only when the stored LOGGED value differs from NONE, while the two
        // calls after it run either way. The sign-in request is made before the scene load, so it
        // is already in place when that scene starts.
        if (Prefs::GetInt(bubbles::Utils::LOGGED) != bubbles::Utils::NONE) logout.LogOutClick();
        ShowSignInScreenNextTime();
        SceneManager::LoadScene("SignIn");
    });
}

}  // namespace

void BuildMenuScene(const SceneContext& context) {
    World& w = World::Get();
    GameObject& shellRoot = w.CreateObject("SceneShell");
    BuildSceneSound(shellRoot);
    auto& scenes = shellRoot.AddComponent<shell::AppSceneController>();
    auto& routing = shellRoot.AddComponent<shell::BubbleTutorialShow>();

    GameObject& back = MakeCanvas("Background", 0);
    MakeImage(back, "Background", "background", UIAnchor::Stretch, {}, {}).preserveAspect = false;

    auto& menu = MakeMenu("Menu", 10);
    GameObject& root = menu.gameObject();
    auto& loader = BuildLoaderWindow(root, context.options.headless);

    auto& main = MakeWindow(root, "Main", shell::MenuType::menu, {500, 600}, 0);
    GameObject& m = main.gameObject();
    MakeLogo(m, {0, -360});
    const Vec2 size{240, 76};
    // A button 240 wide centred at -123 covers -243 to -3, and its partner covers 3 to 243. That
    // leaves a gap of 6 between the columns and 7 to each edge of the 500-wide panel.
    const float left = -123, right = 123;
    MakeRoutedButton(m, "TapGame", "Tap game", "TapGame", {left, -185}, size, routing,
                     &shell::BubbleTutorialShow::CheckTapGame);
    MakeSceneButton(m, scenes, "Columns", "Columns", "TapGameColumns", {right, -185}, size);
    MakeRoutedButton(m, "GunGame", "Gun game", "GunGame", {left, -100}, size, routing,
                     &shell::BubbleTutorialShow::CheckGunGame);
    MakeSceneButton(m, scenes, "Arcade", "Arcade", "Arcade", {right, -100}, size);
    MakeSceneButton(m, scenes, "VsComputer", "Vs computer", "AiGame", {left, -15}, size);
    MakeSceneButton(m, scenes, "Online", "Online", "Matchmaking", {right, -15}, size);
    MakeSceneButton(m, scenes, "Daily", "Daily", "Daily", {left, 70}, size);

    auto& settings = BuildMenuSettingsWindow(root, *shellRoot.GetComponent<shell::SoundsPlay>(), routing);
    auto& about = BuildAboutWindow(root);
    auto& profile = BuildProfileWindow(root);
    // "Log in" / "Log out" beside "Back".
    if (GameObject* back = profile.gameObject().FindChild("Back")) {
        // Moves "Back" aside to share its row: 200 wide at -112 it ends at -12, and the log-in
        // button at 112 begins at 12. Without a "Back" the move is skipped and the log-in button
        // is still built.
        back->GetComponent<UIRect>()->anchoredPosition = {-112, 412};
        back->GetComponent<UIRect>()->size = {200, 76};
    }
    BuildLogInOutEntry(profile.gameObject(), {112, 412});

    auto& leaderboards = BuildLeaderboardWindow(root);
    // The windows are built before these buttons because each button is given the address of the
    // window it opens.
    MakeMenuButton(m, "LeaderboardsButton", "Leaderboards", {right, 70}, size, shell::ButtonType::open,
                   &leaderboards.gameObject());
    MakeMenuButton(m, "ProfileButton", "Profile", {left, 165}, size, shell::ButtonType::open,
                   &profile.gameObject());
    MakeMenuButton(m, "SettingsButton", "Settings", {right, 165}, size, shell::ButtonType::open,
                   &settings.gameObject());
    // A browser page has no "Quit": About takes the row alone.
    const bool canQuit = Application::CanQuit();
    // With no "Quit" beside it, the button moves from -123 to 0 and so stands in the middle of its
    // row.
    MakeMenuButton(m, "AboutButton", "About", {canQuit ? left : 0.0f, 250}, size, shell::ButtonType::open,
                   &about.gameObject());
    if (canQuit) MakeMenuButton(m, "Quit", "Quit", {right, 250}, size, shell::ButtonType::exitApp);

    // The grid of game and window buttons shows its captions in one size, whatever their lengths.
    auto& captions = m.AddComponent<CaptionGroup>();
    for (const char* button :
         {"TapGame", "Columns", "GunGame", "Arcade", "VsComputer", "Online", "Daily", "LeaderboardsButton",
          "ProfileButton", "SettingsButton", "AboutButton", "Quit"}) {
        // A name with no button is skipped, as "Quit" is where the application cannot quit. A new
        // button in the grid has to be added to this list to share the common caption size.
        if (GameObject* o = m.FindChild(button)) captions.Add(*o->FindChild("Label")->GetComponent<UIText>());
    }

    // Players do not see the developer window; --developer runs reach it from here.
    if (context.options.developer) {
        auto& developer = BuildDeveloperWindow(root, scenes);
        // Centred at 335 and 64 high, this button starts at 303, just below the main panel, whose
        // lower edge is at 300.
        MakeMenuButton(m, "DeveloperButton", "Developer", {0, 335}, {300, 64}, shell::ButtonType::open,
                       &developer.gameObject());
    }

    UIText& version = MakeLabel(m, "VersionLabel", "", UIAnchor::Bottom, {0, -14}, {300, 26}, 16);
    version.alignment = TextAlign::MiddleCenter;
    m.AddComponent<shell::GetAppVersion>()._currentVersion = &version;

    // A start straight into the menu still brings the social network's client up.
    shellRoot.AddComponent<bubbles::FacebookInit>();

    // The main window is not the first one: the menu opens the loader, and the loader leads on to
    // it.
    loader.nextOpenWindow = &m;
    menu.firstWindow = &loader.gameObject();
    // Runs after the last window is built, so the buttons inside the settings, profile and
    // developer windows are covered too. A button made after this call would miss its click sound.
    HookButtonSounds(shellRoot);

    // A headless online run ends once it is back in the menu (an opponent left, or the player did), after
    // the menu's first frame, so a screenshot shows it as a player would.
    if (context.options.headless && !context.options.serverHost.empty() && context.options.scene != "Menu")
        w.CreateObject("EndOfOnlineRun").AddComponent<QuitOnFirstUpdate>();
}

}  // namespace app
