#pragma once
// The online scenes: "Matchmaking" (the menu's "Online": connect, find or open a room, wait with a clock
// and a way back), "MatchmakingClassic" (the first matchmaking flow, for the developer window) and
// "OnlineGame" (the match against another player: one board on each device, kept equal by the relay).
#include <string>

#include "app/command_line.h"
#include "app/scene_context.h"

namespace app {

void BuildMatchmakingScene(const SceneContext& context);
void BuildMatchmakingClassicScene(const SceneContext& context);
void BuildOnlineGameScene(const SceneContext& context);
// A headless run that meets other devices, so follows real time.
bool RunFollowsRealTime(const CommandLine& options);

}  // namespace app
