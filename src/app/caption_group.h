#pragma once
// Buttons laid out together show their captions in one size: the largest at which every caption of the
// group fits its button, found again whenever a caption's text changes (a language switch).
#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/ui/ui_text.h"

namespace app {

class CaptionGroup : public platform::Component {
  public:
    // Captions are laid out from `largest` down to their own minFontSize.
    void Add(platform::UIText& caption);
    int largest = 28;

    void Update() override;

  private:
    std::vector<platform::Ref<platform::UIText>> captions_;
    std::vector<std::string> fittedTexts_;
};

// The largest size from `largest` down to the caption's minFontSize at which its text fits `box` (reference
// pixels) on one line; the smallest when none does.
int FittingFontSize(platform::UIText& caption, platform::Vec2 box, int largest);

}  // namespace app
