#pragma once
// What a scene's buttons call to change scenes: direct loads, and a reload through the shared switcher.
#include <string>

#include "platform/game_object.h"

namespace shell {

class AppSceneController : public platform::Component {
  public:
    void LoadScene(int index);
    void LoadScene(const std::string& sceneName);
    void ReloadScene();
};

}  // namespace shell
