#pragma once
// The accessible name of an icon control, as a translation name shown in the current language.
#include <string>

#include "platform/game_object.h"

namespace shell {

class LocalizedAccessibleName : public platform::Component {
  public:
    // Gives the control on element's object this translation name, adding the component when needed.
    static LocalizedAccessibleName& Set(platform::GameObject& element, const std::string& translationName);

    void Refresh();
    void Awake() override;
    void OnDestroy() override;

  private:
    std::string _translationName;
};

}  // namespace shell
