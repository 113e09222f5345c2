#include "app/scene_registry.h"

#include "app/ai_game_scene.h"
#include "app/first_scene.h"
#include "app/gallery_scene.h"
#include "app/tapgame_scenes.h"
#include "platform/scene_manager.h"

namespace app {

using platform::SceneManager;

void RegisterScenes() {
    SceneManager::Register("First", BuildFirstScene);
    SceneManager::Register("TapGame", BuildTapGameScene);
    SceneManager::Register("TapGameColumns", BuildTapGameColumnsScene);
    SceneManager::Register("Gallery", BuildGalleryScene);
    SceneManager::Register("AiGame", BuildAiGameScene);
}

std::string DefaultSceneName() { return "TapGame"; }

std::string ValidateSceneOptions(const CommandLine& options) { return ValidateTapGameOptions(options); }

void StartFirstScene(const std::string& target) {
    SetSceneAfterFirst(target == "First" ? "" : target);
    SceneManager::LoadSceneNow("First");
}

}  // namespace app
