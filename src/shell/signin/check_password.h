#pragma once
// Compares the sign-up password with its confirmation before the account is made.
#include <string>

#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/ui/input_field.h"

namespace bubbles {

class AuthController;
class InterfaceAuth;

class CheckPassword : public platform::Component {
  public:
    platform::Ref<InterfaceAuth> _interfaceAuth;
    platform::Ref<platform::InputField> _pass;
    platform::Ref<platform::InputField> _confirm;
    platform::Ref<AuthController> _authController;

    // True when both inputs hold exactly the same text.
    bool CheckPass() const;
    // A mismatch gets its popup; otherwise the sign-up runs.
    void CheckCorrectPass();
    void ShowPopup(const std::string& title, const std::string& mes);
};

}  // namespace bubbles
