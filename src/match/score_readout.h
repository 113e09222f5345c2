#pragma once
// The running score box of a match: what it shows (kept for headless runs, which have no box) and the two
// events it follows, the pops that score and the end that freezes it.
#include <string>

#include "platform/event.h"
#include "platform/ref.h"
#include "platform/ui/ui_text.h"

namespace bubbles {

class ScoreReadout {
  public:
    platform::Subscription endGame;
    platform::Subscription pops;

    // Shows text in box (when there is one) and keeps it.
    void Show(platform::Ref<platform::UIText>& box, std::string text);
    // End of match: the box keeps the final score and neither event is followed any longer.
    void Stop(platform::Ref<platform::UIText>& box);
    const std::string& Text() const { return shown_; }

  private:
    std::string shown_;
};

}  // namespace bubbles
