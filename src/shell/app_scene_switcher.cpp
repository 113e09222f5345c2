/*
 * Registers one switcher and keeps its object tree across scene changes; its other methods pass
 * loads by index or name to the scene manager. Awake has to win the registration before it marks
 * anything as persistent.
 */
#include "shell/app_scene_switcher.h"

#include "platform/scene_manager.h"
#include "platform/singleton.h"
#include "platform/world.h"

namespace shell {

using namespace platform;

Ref<AppSceneSwitcher> AppSceneSwitcher::instance;

void AppSceneSwitcher::Awake() {
    // A repeated Awake on the registered switcher has nothing left to do.
    if (instance.get() == this) return;
    // A later scene's own switcher removes its whole object; the registered one stays.
    if (!ClaimSingleton(instance, this, DuplicateRemoval::Object)) return;
    // Climbs to the topmost parent, so that the mark is put on the whole tree and not on a child
    // inside it.
    GameObject* root = &gameObject();
    while (root->parent()) root = root->parent();
    World::Get().DontDestroyOnLoad(root);
}

void AppSceneSwitcher::LoadScene(int index) { SceneManager::LoadScene(index); }
void AppSceneSwitcher::LoadScene(const std::string& nameScene) { SceneManager::LoadScene(nameScene); }

void AppSceneSwitcher::ReloadScene() { SceneManager::LoadScene(SceneManager::GetActiveScene().name); }

void AppSceneSwitcher::PreLoadScene(int index) {
    SceneManager::LoadSceneAsync(index)->allowSceneActivation = false;
}
void AppSceneSwitcher::PreLoadScene(const std::string& nameScene) {
    SceneManager::LoadSceneAsync(nameScene)->allowSceneActivation = false;
}

}  // namespace shell
