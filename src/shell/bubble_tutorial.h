#pragma once
// In a tutorial scene: pre-loads the scene that follows, and marks the tutorial seen at its end.
#include <string>

#include "platform/game_object.h"

namespace shell {

class BubbleTutorial : public platform::Component {
  public:
    std::string _nextScene;

    void Start() override;
    void TutorialTapReady();
    void TutorialGunReady();
};

}  // namespace shell
