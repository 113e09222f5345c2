#pragma once
// The arcade shooter's scene "Arcade": the well with its six columns, walls and top border, the
// launcher with the aim preview, the HUD (score, settings, the bar to the next descent), the end window
// and sound. Scene data comes from assets/arcade.json.
#include <string>

#include "app/command_line.h"
#include "app/scene_context.h"

namespace app {

void BuildArcadeScene(const SceneContext& context);
// One-line error for arcade options that cannot be used (a malformed field), or "".
std::string ValidateArcadeOptions(const CommandLine& options);

}  // namespace app
