#pragma once
// The privacy-consent gate of a sign-up button: the button is usable (and fully opaque) only while the
// consent toggle is on. The consent is not stored.
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_image.h"

namespace shell {

class CheckPolicy : public platform::Component {
  public:
    platform::Ref<platform::Toggle> _privacyToggle;
    platform::Ref<platform::Button> _createButton;
    platform::Ref<platform::UIImage> _buttonImage;
    platform::Color _colorDefault = platform::Color::White();
    platform::Color _colorDisable = platform::Color::White();

    void Start() override;
    void OnDestroy() override;
    void ToggleChangeValue();
    void CheckToggleValue();
};

}  // namespace shell
