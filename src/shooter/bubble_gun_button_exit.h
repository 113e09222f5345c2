#pragma once
// The gun game's scene buttons: two that leave for the sign-in scene, one that plays this scene again.
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/ref.h"

namespace platform {
class Button;
}

namespace bubbles {

class BubbleGunButtonExit : public platform::Component {
  public:
    platform::Ref<platform::Button> reloadButton;
    platform::Ref<platform::Button> reloadButton2;
    platform::Ref<platform::Button> reloadThisScene;

    void Start() override;

    void LoadSignIn();
    void ReloadThis();

  private:
    platform::Subscription clicks_[3];
};

}  // namespace bubbles
