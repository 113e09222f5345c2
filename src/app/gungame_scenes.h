#pragma once
// The gun game scene "GunGame": the shooter board under its ceiling, the launcher with the next bubble,
// the aim preview, score, settings, the end window, sound and the language switch.
#include <string>

#include "app/command_line.h"
#include "app/scene_context.h"

namespace bubbles {
struct GunGameScene;
}

namespace app {

void BuildGunGameScene(const SceneContext& context);
// The frame around a built gun-game board: ceiling, rails, danger line, launcher and the next bubble.
void BuildGunField(const bubbles::GunGameScene& scene);
// One-line error for gun-game options that cannot be used (a malformed aim list or board), or "".
std::string ValidateGunGameOptions(const CommandLine& options);

}  // namespace app
