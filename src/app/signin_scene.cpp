#include "app/signin_scene.h"

#include "app/brand.h"
#include "app/match_hud.h"
#include "app/menu_ui.h"
#include "app/ui_factory.h"
#include "platform/scene_manager.h"
#include "platform/world.h"
#include "profile/player_profile.h"
#include "shell/in_game_menu_controller.h"

namespace app {

using namespace platform;

namespace {

// Lives across scenes from the first sign-in of the run on: a later visit to SignIn (the gun game's exits
// lead there) goes on to the menu by itself, as a remembered account does.
class SignedInThisRun : public Component {};

// "Play as guest": the guest profile becomes current and the menu opens.
class GuestSignIn : public Component {
  public:
    void Start() override {
        if (FindObjectOfType<SignedInThisRun>(true)) SceneManager::LoadScene("Menu");
    }
    void PlayAsGuest() {
        bubbles::PlayerProfile profile;
        profile.Default();
        if (!FindObjectOfType<SignedInThisRun>(true)) {
            GameObject& mark = World::Get().CreateObject("SignedInThisRun");
            mark.AddComponent<SignedInThisRun>();
            World::Get().DontDestroyOnLoad(&mark);
        }
        SceneManager::LoadScene("Menu");
    }
};

}  // namespace

void BuildSignInScene(const SceneContext& /*context*/) {
    World& w = World::Get();
    GameObject& shellRoot = w.CreateObject("SceneShell");
    BuildSceneSound(shellRoot);
    auto& guest = shellRoot.AddComponent<GuestSignIn>();

    GameObject& back = MakeCanvas("Background", 0);
    MakeImage(back, "Background", "background", UIAnchor::Stretch, {}, {}).preserveAspect = false;

    auto& menu = MakeMenu("SignInMenu", 10);
    auto& window = MakeWindow(menu.gameObject(), "SignIn", shell::MenuType::menu, {460, 420}, 120);
    MakeLogo(window.gameObject(), {0, -250});
    MakeTitle(window.gameObject(), "Welcome!", -30);
    Button& play = MakeTextButton(window.gameObject(), "PlayAsGuest", "Play as guest", {0, 80}, {340, 90});
    play.onClick.Add(&guest, &GuestSignIn::PlayAsGuest);
    MakeMenuButton(window.gameObject(), "Quit", "Quit", {0, 200}, {260, 76}, shell::ButtonType::exitApp);
    menu.firstWindow = &window.gameObject();
    HookButtonSounds(shellRoot);
}

}  // namespace app
