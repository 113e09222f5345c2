#include "app/signin_scene.h"

#include "app/match_hud.h"
#include "app/menu_ui.h"
#include "app/signin_panels.h"
#include "app/ui_factory.h"
#include "platform/scene_manager.h"
#include "platform/world.h"
#include "profile/player_profile.h"
#include "shell/check_policy.h"
#include "shell/in_game_menu_controller.h"

namespace app {

using namespace platform;

namespace {

constexpr const char* kMarkName = "SignedInThisRun";

// Lives across scenes from the first sign-in of the run on: a later visit to SignIn (the gun game's exits
// lead there) goes on to the menu by itself, as a remembered account does.
class SignedInThisRun : public Component {};

// "Play as guest": the guest profile becomes current (the screen's own action) and the menu opens.
class GuestSignIn : public Component {
  public:
    void Start() override {
        if (FindObjectOfType<SignedInThisRun>(true)) SceneManager::LoadScene("Menu");
    }
    void PlayAsGuest() {
        bubbles::PlayerProfile profile;
        profile.Default();
        if (!FindObjectOfType<SignedInThisRun>(true)) {
            GameObject& mark = World::Get().CreateObject(kMarkName);
            mark.AddComponent<SignedInThisRun>();
            World::Get().DontDestroyOnLoad(&mark);
        }
        SceneManager::LoadScene("Menu");
    }
};

}  // namespace

void ShowSignInScreenNextTime() {
    if (auto* mark = FindObjectOfType<SignedInThisRun>(true)) World::Get().Destroy(&mark->gameObject());
}

void BuildSignInScene(const SceneContext& /*context*/) {
    World& w = World::Get();
    GameObject& shellRoot = w.CreateObject("SceneShell");
    BuildSceneSound(shellRoot);
    auto& guest = shellRoot.AddComponent<GuestSignIn>();

    GameObject& back = MakeCanvas("Background", 0);
    MakeImage(back, "Background", "background", UIAnchor::Stretch, {}, {}).preserveAspect = false;

    GameObject& canvas = MakeCanvas("SignInScreen", 10);
    const SignInPanels panels = BuildSignInPanels(canvas, "Menu");
    panels.guestButton->onClick.Add(&guest, &GuestSignIn::PlayAsGuest);
    // No account is made before the player agrees to the privacy policy.
    auto& policy = panels.createButton->gameObject().AddComponent<shell::CheckPolicy>();
    policy._privacyToggle = panels.consentToggle;
    policy._createButton = panels.createButton;
    panels.createButton->interactable = false;  // the toggle starts off
    HookButtonSounds(shellRoot);
}

}  // namespace app
