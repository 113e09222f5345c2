#pragma once
// The numbered sign-in log of this run, in a window of its own: a tool for whoever looks into a failed
// sign-in, reached from a small link in the about window.
#include "platform/game_object.h"

namespace shell {
class InGame_Window;
}

namespace app {

shell::InGame_Window& BuildSignInLogWindow(platform::GameObject& menu);

}  // namespace app
