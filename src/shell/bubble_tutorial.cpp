/*
 * Preloads the next scene at Start if a switcher is registered. Each finishing method stores its
 * own flag first and then loads that scene directly, without the switcher.
 */
#include "shell/bubble_tutorial.h"

#include "platform/prefs.h"
#include "platform/scene_manager.h"
#include "shell/app_scene_switcher.h"

namespace shell {

using platform::Prefs;
using platform::SceneManager;

void BubbleTutorial::Start() {
    if (auto* switcher = AppSceneSwitcher::Instance()) switcher->PreLoadScene(_nextScene);
}

void BubbleTutorial::TutorialTapReady() {
    Prefs::SetInt("TutorialTap", 1);
    SceneManager::LoadScene(_nextScene);
}

void BubbleTutorial::TutorialGunReady() {
    Prefs::SetInt("TutorialGun", 1);
    SceneManager::LoadScene(_nextScene);
}

}  // namespace shell
