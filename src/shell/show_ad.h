#pragma once
// In a game scene: one full-screen ad at most, half a second after the game ends, when the ad service
// has one ready (it decides how often).
#include "platform/game_object.h"
#include "platform/ref.h"

namespace arcade {
class GameController;
}

namespace shell {

class ShowAd : public platform::Component {
  public:
    // The arcade shooter's controller of the scene, when it has one (found at start).
    platform::Ref<arcade::GameController> _gameController;
    bool _isShow = false;

    void Start() override;
    void OnDestroy() override;
    void AdShow();

  private:
    platform::Routine ShowLater();
    bool _subscribed = false;
    bool _counted = false;
};

}  // namespace shell
