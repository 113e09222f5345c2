/*
 * Ties each button present at start to a scene load, keeping its subscription in a fixed slot of
 * clicks_.
 */
#include "shooter/bubble_gun_button_exit.h"

#include "platform/scene_manager.h"
#include "platform/ui/button.h"

namespace bubbles {

void BubbleGunButtonExit::Start() {
    if (reloadButton.alive())
        clicks_[0] = reloadButton->onClick.Subscribe(this, &BubbleGunButtonExit::LoadSignIn);
    if (reloadButton2.alive())
        clicks_[1] = reloadButton2->onClick.Subscribe(this, &BubbleGunButtonExit::LoadSignIn);
    if (reloadThisScene.alive())
        clicks_[2] = reloadThisScene->onClick.Subscribe(this, &BubbleGunButtonExit::ReloadThis);
}

void BubbleGunButtonExit::LoadSignIn() { platform::SceneManager::LoadSceneAsync("SignIn"); }

void BubbleGunButtonExit::ReloadThis() {
    // The name is read at the moment of the click, so the same handler replays whichever scene is
    // active then.
    platform::SceneManager::LoadSceneAsync(platform::SceneManager::GetActiveScene().name);
}

}  // namespace bubbles
