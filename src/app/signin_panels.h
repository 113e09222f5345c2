#pragma once
// The sign-in screen's panels (sign-in, sign-up, signed-in, busy overlay, popup, log) with their
// controller, on a canvas of the sign-in scene.
#include <functional>
#include <string>

#include "platform/game_object.h"

namespace platform {
class Button;
class Toggle;
}  // namespace platform

namespace app {

struct SignInPanels {
    platform::Button* createButton = nullptr;  // the sign-up panel's button, behind the consent toggle
    platform::Toggle* consentToggle = nullptr;
    platform::Button* guestButton = nullptr;  // makes the guest current; the scene adds where it goes
};

// `nextScene`: where the signed-in panel and an automatic sign-in go on to.
SignInPanels BuildSignInPanels(platform::GameObject& canvas, const std::string& nextScene);

}  // namespace app
