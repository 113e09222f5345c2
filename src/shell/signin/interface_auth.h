#pragma once
// The sign-in screen: its panels and controls, all set by the scene builder. Attaches itself to the
// controller and wires the sign-in buttons.
#include <functional>
#include <string>

#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace bubbles {

class AuthController;

class InterfaceAuth : public platform::Component {
  public:
    // Opens the menu window that follows an automatic sign-in (set by the scene builder).
    std::function<void()> _nextGameWindow;

    platform::Ref<platform::GameObject> PanelSignIn;
    platform::Ref<platform::GameObject> PanelSignUp;
    platform::Ref<platform::GameObject> PanelSigned;
    platform::Ref<platform::GameObject> PanelLoading;
    platform::Ref<platform::GameObject> PanelPopup;
    platform::Ref<platform::GameObject> PanelLog;

    platform::Ref<platform::InputField> txtSignInEmail;
    platform::Ref<platform::InputField> ipfSignInPwd;
    platform::Ref<platform::Toggle> toggleRememberMe;
    platform::Ref<platform::InputField> txtSignUpEmail;
    platform::Ref<platform::InputField> ipfSignUpPwd;
    platform::Ref<platform::InputField> txtSignUpUsername;
    platform::Ref<platform::UIText> txtSignedUsername;
    platform::Ref<platform::UIImage> Avata;
    platform::Ref<platform::UIText> PopupTitle;
    platform::Ref<platform::UIText> PopupMessage;
    platform::Ref<platform::UIText> txtLog;

    platform::Ref<platform::Button> _createButton;
    platform::Ref<platform::Button> _regGoogleButton;
    platform::Ref<platform::Button> _regFbButton;
    platform::Ref<platform::Button> _loginInButton;
    platform::Ref<platform::Button> _gotoMainmenu;

    platform::Ref<AuthController> _authController;

    // Call once every field is set: finds the controller and wires the buttons.
    void Attach();
    void SignInGoogle();
    // The guest profile becomes the current one.
    void SetDefaultProfile();
};

}  // namespace bubbles
