/*
 * Passes direct loads to the scene manager by index or name; a reload goes through the registered
 * switcher and does nothing when there is none.
 */
#include "shell/app_scene_controller.h"

#include "platform/scene_manager.h"
#include "shell/app_scene_switcher.h"

namespace shell {

void AppSceneController::LoadScene(int index) { platform::SceneManager::LoadScene(index); }
void AppSceneController::LoadScene(const std::string& sceneName) {
    platform::SceneManager::LoadScene(sceneName);
}

void AppSceneController::ReloadScene() {
    if (auto* switcher = AppSceneSwitcher::Instance()) switcher->ReloadScene();
}

}  // namespace shell
