#pragma once
// Scripted runs of an online match: the state lines (settled boards, one "move" per popping tap, the
// result) and, with --autoplay, this device's moves made through the online input when it is this
// device's turn. A headless run ends once the result is shown.
#include <optional>
#include <string>

#include "board/bubble_behaviour.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/ref.h"

namespace bubbles {
class TapSystemOnline;
}

namespace app {

class OnlineScriptDriver : public platform::Component {
  public:
    platform::Ref<bubbles::TapSystemOnline> input;
    // Unset: no moves of its own (a player or a test moves).
    std::optional<bool> autoplayBest;
    bool quitWhenDone = true;

    // Subscribes to the pops; must start after the score so it prints them with this pop counted.
    void Start() override;
    void Update() override;

  private:
    void BeforePop();
    void AfterPop();
    void Autoplay();
    void EmitSettled();
    void SettledBeforeCall();
    bool ended_ = false;
    bool moveByMe_ = false;
    int popped_ = 0;
    bubbles::BubbleRef target_;
    std::string lastBoard_;
    platform::Subscription beforePop_;
    platform::Subscription afterPop_;
    platform::Subscription settled_;
};

}  // namespace app
