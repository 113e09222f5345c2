#include "shooter/bubble_gun_button_exit.h"

#include "platform/scene_manager.h"
#include "platform/ui/button.h"

namespace bubbles {

void BubbleGunButtonExit::Start() {
    if (reloadButton.alive()) reloadButton->onClick.Add(this, &BubbleGunButtonExit::LoadSignIn);
    if (reloadButton2.alive()) reloadButton2->onClick.Add(this, &BubbleGunButtonExit::LoadSignIn);
    if (reloadThisScene.alive()) reloadThisScene->onClick.Add(this, &BubbleGunButtonExit::ReloadThis);
}

void BubbleGunButtonExit::OnDestroy() {
    if (reloadButton.alive()) reloadButton->onClick.Remove(this, &BubbleGunButtonExit::LoadSignIn);
    if (reloadButton2.alive()) reloadButton2->onClick.Remove(this, &BubbleGunButtonExit::LoadSignIn);
    if (reloadThisScene.alive()) reloadThisScene->onClick.Remove(this, &BubbleGunButtonExit::ReloadThis);
}

void BubbleGunButtonExit::LoadSignIn() { platform::SceneManager::LoadSceneAsync("SignIn"); }

void BubbleGunButtonExit::ReloadThis() {
    platform::SceneManager::LoadSceneAsync(platform::SceneManager::GetActiveScene().name);
}

}  // namespace bubbles
