#pragma once
// In a game scene: one full-screen ad at most, half a second after the game ends.
#include "platform/game_object.h"

namespace shell {

class ShowAd : public platform::Component {
  public:
    bool _isShow = false;

    void Start() override;
    void OnDestroy() override;
    void AdShow();

  private:
    platform::Routine ShowLater();
    bool _subscribed = false;
};

}  // namespace shell
