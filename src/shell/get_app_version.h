#pragma once
// A label that shows the application's version string.
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/ui/ui_text.h"

namespace shell {

class GetAppVersion : public platform::Component {
  public:
    platform::Ref<platform::UIText> _currentVersion;
    void Start() override;
};

}  // namespace shell
