#pragma once
// The end window's two lines that depend on how the match went: why it ended ("Time is up!" or "No more
// moves!") and a praise line picked by the final score. Both are fixed at the first end of the match; a
// later end (the no-more-moves check on the emptied board) changes neither.
#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/ref.h"

namespace bubbles {
class BubbleGameTime;
}
namespace platform {
class UIText;
}
namespace shell {
class EasyTranslator;
}

namespace app {

// One praise line: shown for final scores from minScore up to the next entry's minScore.
struct PraiseLine {
    int minScore = 0;
    std::string en;
    std::string de;
};

// The praise table of assets/end_window.json, sorted by minScore; built-in lines when it cannot be read.
std::vector<PraiseLine> LoadPraiseLines();
// The entry for a score: the last one whose minScore the score reaches (the first one below them all).
const PraiseLine& PraiseFor(const std::vector<PraiseLine>& lines, int score);

class EndWindowVerdict : public platform::Component {
  public:
    platform::Ref<bubbles::BubbleGameTime> clock;
    // When set, the reason shown whatever the clock says (a game that ends one way only).
    std::string fixedReason;
    platform::Ref<platform::UIText> reasonText;
    platform::Ref<shell::EasyTranslator> praise;
    std::vector<PraiseLine> lines;

    void Start() override;
    void OnDestroy() override;
    void OnEndGame();

  private:
    bool decided_ = false;
};

}  // namespace app
