#pragma once
// A button that switches between English and German. It names the other language in its own words,
// as players look for it.
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_text.h"

namespace app {

class LanguageToggle : public platform::Component {
  public:
    platform::Ref<platform::UIText> label;
    void Start() override;
    void OnDestroy() override;
    void Toggle();

  private:
    void Refresh();
};

// Wires a button (with its "Label" child) to switch the language.
LanguageToggle& AttachLanguageToggle(platform::Button& button);

}  // namespace app
