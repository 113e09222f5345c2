#pragma once
// The leaderboard window, in the menu ("Leaderboards") and over a game's end window.
#include <string>

#include "platform/game_object.h"
#include "platform/ui/button.h"

namespace shell {
class InGame_Window;
class LeaderboardScreen;
}  // namespace shell

namespace app {

// The window "Leaderboards" of the menu; "Back" returns to the window before it.
shell::InGame_Window& BuildLeaderboardWindow(platform::GameObject& menu);

// A "Leaderboards" button in a game's end window that opens the board of `mode` (as the service names
// it) over the end window; its "Back" returns to the end window. It stands at `position`, or under the
// end window's "Watch replay" (in its place while that is hidden); the panel grows to hold it.
platform::Button& AddEndWindowLeaderboards(platform::GameObject& endWindow, const std::string& mode,
                                           platform::Vec2 position);
// True while such a board is shown, or in the frame it was closed: the game leaves that Escape alone.
bool EndWindowLeaderboardsTakeEscape();

}  // namespace app
