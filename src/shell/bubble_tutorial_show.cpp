/*
 * Chooses between game and tutorial by whether the tutorial's key exists, not by its value. While
 * "TutorialTap" is absent the tap entry loads _tapTutorial; once it is stored, _tapGame.
 */
#include "shell/bubble_tutorial_show.h"

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"

namespace shell {

using platform::Prefs;
using platform::SceneManager;

void BubbleTutorialShow::CheckTapGame() {
    SceneManager::LoadScene(Prefs::HasKey("TutorialTap") ? _tapGame : _tapTutorial);
}

void BubbleTutorialShow::CheckGunGame() {
    SceneManager::LoadScene(Prefs::HasKey("TutorialGun") ? _gunGame : _gunTutorial);
}

void BubbleTutorialShow::ResetTutorial() {
    Prefs::DeleteKey("TutorialGun");
    Prefs::DeleteKey("TutorialTap");
    platform::Log("Tutorial is reset!");
}

}  // namespace shell
