#pragma once
// The menus' sign-out: the service forgets the account and the guest becomes current.
#include "platform/game_object.h"
#include "platform/ref.h"

namespace bubbles {

class AuthController;
class PlayerProfile;

class LogOutProfile : public platform::Component {
  public:
    platform::Ref<AuthController> _authController;  // found at click time when not set

    void LogOutClick();
};

}  // namespace bubbles
