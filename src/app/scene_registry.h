#pragma once
// Every scene of the game, registered in build order, and the start-up path through the scene "First".
#include <string>
#include <vector>

#include "app/command_line.h"

namespace app {

void RegisterScenes();
// The scene a plain start opens.
std::string DefaultSceneName();
// Every scene's name, sorted.
std::vector<std::string> SceneNames();
// Checks a run's options against its target scene before anything runs: the scene must exist, every
// option that is not common must be read by the target or a scene it leads to, and those scenes' checks
// must pass. Returns a one-line error or "".
std::string ValidateSceneOptions(const std::string& target, const CommandLine& options);
// Loads "First" (which sets up what lives across scenes) and has it go on to the target scene.
void StartFirstScene(const std::string& target);

}  // namespace app
