#include "app/scene_registry.h"

#include "app/first_scene.h"
#include "app/gallery_scene.h"
#include "app/menu_scene.h"
#include "app/signin_scene.h"
#include "app/tapgame_scenes.h"
#include "app/tutorial_scenes.h"
#include "platform/scene_manager.h"

namespace app {

using platform::SceneManager;

void RegisterScenes() {
    SceneManager::Register("First", BuildFirstScene);
    SceneManager::Register("SignIn", BuildSignInScene);
    SceneManager::Register("Menu", BuildMenuScene);
    SceneManager::Register("TapGame", BuildTapGameScene);
    SceneManager::Register("TapGameColumns", BuildTapGameColumnsScene);
    SceneManager::Register("TapTutorial", BuildTapTutorialScene);
    SceneManager::Register("Gallery", BuildGalleryScene);
}

std::string DefaultSceneName() { return "First"; }

std::string ValidateSceneOptions(const CommandLine& options) { return ValidateTapGameOptions(options); }

void StartFirstScene(const std::string& target) {
    SetSceneAfterFirst(target == "First" ? "" : target);
    SceneManager::LoadSceneNow("First");
}

}  // namespace app
