#pragma once
// The end window's line about the player's best: "Best so far" and its eight digits, "New best!" when
// this match set it, "Practice (unscored)" for a daily practice attempt; and "Watch replay", which plays
// the match's stored replay in a window of its own. Filled once the match's replay is kept.
#include <string>

#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_text.h"

namespace app {

class EndWindowBest : public platform::Component {
  public:
    platform::Ref<platform::UIText> caption;
    platform::Ref<platform::UIText> digits;
    platform::Ref<platform::Button> watch;

    void OnEnable() override;
    // Shows the last kept match's best.
    void Refresh();
    // Plays the stored replay (a headless run prints a "watch" line instead of opening a window).
    void Watch();

  private:
    // The match's replay is kept at the end of the frame its last line came in: refreshed at each frame's
    // end, so even a run's last frame shows it.
    platform::Routine Follow();
    std::string shownMatch_;
};

// Adds the line and the button to an end window at these heights.
void BuildEndWindowBest(platform::GameObject& window, float lineY, float buttonY);
// Adds only the button (a window without the best line: an online match, the computer match).
void BuildEndWindowWatch(platform::GameObject& window, float buttonY);

}  // namespace app
