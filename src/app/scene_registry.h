#pragma once
// Every scene of the game, registered in build order, and the start-up path through the scene "First".
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/scene_context.h"

namespace app {

// One scene of the game: its name and builder, the options it reads beyond the common ones, the scenes a
// player can go on to from it (reloading itself does not count), and a check of its options' values
// (a one-line error or ""), or none.
struct SceneEntry {
    using Validator = std::string (*)(const CommandLine&);
    const char* name;
    void (*build)(const SceneContext& context);
    std::vector<std::string> options;
    std::vector<std::string> leadsTo;
    Validator validate = nullptr;
};

// Every builder gets its own copy of context.
void RegisterScenes(const SceneContext& context);
// The scene a plain start opens.
std::string DefaultSceneName();
// Every scene's name, sorted.
std::vector<std::string> SceneNames();
// Checks a run's options against its target scene before anything runs: the scene must exist, every
// option that is not common must be read by the target or a scene it leads to, and those scenes' checks
// must pass. Returns a one-line error or "".
std::string ValidateSceneOptions(const std::string& target, const CommandLine& options);
// The same against another table of scenes.
std::string ValidateSceneOptions(const std::vector<SceneEntry>& scenes, const std::string& target,
                                 const CommandLine& options);
// Loads "First" (which sets up what lives across scenes) and has it go on to the target scene.
void StartFirstScene(const std::string& target);

}  // namespace app
