#include "app/scene_registry.h"

#include "app/first_scene.h"
#include "app/gallery_scene.h"
#include "app/gungame_scenes.h"
#include "app/tapgame_scenes.h"
#include "platform/scene_manager.h"

namespace app {

using platform::SceneManager;

void RegisterScenes() {
    SceneManager::Register("First", BuildFirstScene);
    SceneManager::Register("TapGame", BuildTapGameScene);
    SceneManager::Register("TapGameColumns", BuildTapGameColumnsScene);
    SceneManager::Register("Gallery", BuildGalleryScene);
    SceneManager::Register("GunGame", BuildGunGameScene);
    // Until the sign-in scene exists, leaving the gun game lands in the default tap game.
    if (!SceneManager::Exists("SignIn")) SceneManager::Register("SignIn", BuildTapGameScene);
}

std::string DefaultSceneName() { return "TapGame"; }

std::string ValidateSceneOptions(const CommandLine& options) {
    if (options.scene == "GunGame") return ValidateGunGameOptions(options);
    return ValidateTapGameOptions(options);
}

void StartFirstScene(const std::string& target) {
    SetSceneAfterFirst(target == "First" ? "" : target);
    SceneManager::LoadSceneNow("First");
}

}  // namespace app
