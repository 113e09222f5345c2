/*
 * Signs out through the controller if there is one, then resets the profile to the guest either
 * way.
 */
#include "shell/signin/log_out_profile.h"

#include <iostream>

#include "platform/world.h"
#include "profile/player_profile.h"
#include "shell/signin/auth_controller.h"

namespace bubbles {

void LogOutProfile::LogOutClick() {
    try {
        if (!_authController) _authController = platform::World::Get().FindObjectOfType<AuthController>(true);
        if (_authController) _authController->Logout_Click();
        PlayerProfile profile;
        profile.Default();
        profile.Initialization();
    } catch (const std::exception& e) {
        // Printed here and passed on to the caller; a throw from Logout_Click skips the profile
        // reset.
        std::cout << e.what() << std::endl;
        throw;
    }
}

}  // namespace bubbles
