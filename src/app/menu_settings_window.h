#pragma once
// The menu's settings window: colours and match length pickers, both volumes, the language and the
// tutorials' reset.
#include "platform/game_object.h"

namespace shell {
class BubbleTutorialShow;
class InGame_Window;
class SoundsPlay;
}  // namespace shell

namespace app {

shell::InGame_Window& BuildMenuSettingsWindow(platform::GameObject& menu, shell::SoundsPlay& sounds,
                                              shell::BubbleTutorialShow& tutorials);

}  // namespace app
