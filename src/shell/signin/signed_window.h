#pragma once
// The signed-in panel: the profile's avatar and name, then the next scene after two seconds.
#include <string>

#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace bubbles {

class SignedWindow : public platform::Component {
  public:
    platform::Ref<platform::UIImage> _avatarMy;
    platform::Ref<platform::UIText> _nameMy;
    std::string _nextScene;

    void OnEnable() override;

  private:
    platform::Routine LoadNext(std::string scene);
    bool shown_ = false;
};

}  // namespace bubbles
