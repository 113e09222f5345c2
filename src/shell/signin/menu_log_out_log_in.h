#pragma once
// The label of the menu entry that signs in or out: "Log-out" while signed in, "Log-in" otherwise.
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/ui/ui_text.h"

namespace bubbles {

class MenuLogOutLogIn : public platform::Component {
  public:
    platform::Ref<platform::UIText> _actionText;
    void Start() override;
};

}  // namespace bubbles
