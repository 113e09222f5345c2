#pragma once
// The two single-player tap-game scenes: "TapGame" (bubbles fall) and "TapGameColumns" (emptied columns
// close up too), with the clock, the score, the end window, refill, sound and the language switch.
#include <string>

#include "app/command_line.h"
#include "app/scene_context.h"

namespace app {

void BuildTapGameScene(const SceneContext& context);
void BuildTapGameColumnsScene(const SceneContext& context);
// One-line error for tap-game options that cannot be used (a malformed board or tap list), or "".
std::string ValidateTapGameOptions(const CommandLine& options);

}  // namespace app
