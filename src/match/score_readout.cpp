#include "match/score_readout.h"

namespace bubbles {

void ScoreReadout::Show(platform::Ref<platform::UIText>& box, std::string text) {
    shown_ = std::move(text);
    if (box.alive()) box->text = shown_;
}

void ScoreReadout::Stop(platform::Ref<platform::UIText>& box) {
    // The final score stays in the top bar beside the end window.
    if (box.alive()) box->text = shown_;
    endGame.Reset();
    pops.Reset();
}

}  // namespace bubbles
