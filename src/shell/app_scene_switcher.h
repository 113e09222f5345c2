#pragma once
// The one scene switcher of the run. It lives across scene changes; a second one destroys itself.
#include <string>

#include "platform/game_object.h"
#include "platform/ref.h"

namespace shell {

class AppSceneSwitcher : public platform::Component {
  public:
    static platform::Ref<AppSceneSwitcher> instance;
    // The registered switcher, or null before First has run.
    static AppSceneSwitcher* Instance() { return instance.get(); }

    void Awake() override;

    void LoadScene(int index);
    void LoadScene(const std::string& nameScene);
    // Loads the active scene again, by its name.
    void ReloadScene();
    // Starts a background load with its activation held back; no handle is kept.
    void PreLoadScene(int index);
    void PreLoadScene(const std::string& nameScene);
};

}  // namespace shell
