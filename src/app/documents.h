#pragma once
// The documents the player can open from the game, as file addresses for the browser.
#include <string>

namespace app {

// The manual: the README next to the assets.
std::string ManualAddress();
// The privacy policy, among the assets.
std::string PrivacyPolicyAddress();

}  // namespace app
