#pragma once
// Every scene of the game, registered in build order, and the start-up path through the scene "First".
#include <string>

#include "app/command_line.h"
#include "app/scene_context.h"

namespace app {

// Every builder gets its own copy of context.
void RegisterScenes(const SceneContext& context);
// The scene a plain start opens.
std::string DefaultSceneName();
// Checks the options that only some scenes take; returns a one-line error or "".
std::string ValidateSceneOptions(const CommandLine& options);
// Loads "First" (which sets up what lives across scenes) and has it go on to the target scene.
void StartFirstScene(const std::string& target);

}  // namespace app
