/*
 * Links the screen to the controller found in the world and gives four buttons one named action
 * each. Sign-in clicks are passed on to the controller, while the guest button resets the profile
 * without it. The button fields must be set before Attach, which skips an unset one.
 */
#include "shell/signin/interface_auth.h"

#include "platform/world.h"
#include "profile/player_profile.h"
#include "shell/signin/auth_controller.h"

namespace bubbles {

void InterfaceAuth::Attach() {
    _authController = platform::World::Get().FindObjectOfType<AuthController>(true);
    // Without a controller the buttons are still wired, but the three sign-in ones then do
    // nothing.
    if (_authController) _authController->AttachInterface(*this);
    // Each action tests this reference when clicked, before it touches the screen.
    const platform::Ref<InterfaceAuth> self(this);
    struct Wiring {
        platform::Ref<platform::Button>& button;
        const char* name;
        std::function<void()> action;
    };
    Wiring wiring[] = {
        {_regGoogleButton, "SignInGoogle",
         [self] {
             if (self) self->SignInGoogle();
         }},
        {_regFbButton, "OnFacebookSignIn",
         [self] {
             if (self && self->_authController) self->_authController->OnFacebookSignIn();
         }},
        {_loginInButton, "SignIn_Click",
         [self] {
             if (self && self->_authController) self->_authController->SignIn_Click();
         }},
        {_gotoMainmenu, "SetDefaultProfile",
         [self] {
             if (self) self->SetDefaultProfile();
         }},
    };
    // Wiring again replaces what this screen added before; the builder's own actions stay.
    for (auto& w : wiring) {
        if (!w.button) continue;
        w.button->onClick.Remove(this, w.name);
        w.button->onClick.Add(this, w.name, w.action);
    }
}

void InterfaceAuth::SignInGoogle() {
    if (_authController) _authController->GoogleSignIn_Click();
}

void InterfaceAuth::SetDefaultProfile() {
    PlayerProfile profile;
    profile.Default();
}

}  // namespace bubbles
