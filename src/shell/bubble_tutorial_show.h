#pragma once
// The menu entries that start a kind of play: the first time through its tutorial.
#include <string>

#include "platform/game_object.h"

namespace shell {

class BubbleTutorialShow : public platform::Component {
  public:
    std::string _tapGame = "TapGame";
    std::string _tapTutorial = "TapTutorial";
    std::string _gunGame = "GunGame";
    std::string _gunTutorial = "GunTutorial";

    void CheckTapGame();
    void CheckGunGame();
    // Both tutorials show again.
    void ResetTutorial();
};

}  // namespace shell
