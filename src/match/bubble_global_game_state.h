#pragma once
// The scene's match state: the one place every tap-game and gun-game match ends through.
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/ref.h"

namespace bubbles {

// The end-of-match event's type: a callback without arguments or result.
using GameState = platform::Event;

class BubbleGlobalGameState : public platform::Component {
  public:
    static inline platform::Ref<BubbleGlobalGameState> Instance;

    // Raised on every SetEndGame, in subscription order.
    GameState OnEndGame;

    void Awake() override;

    // Ends the match: raises OnEndGame, then logs "End Game!". Not guarded; each call raises it again.
    void SetEndGame();
    // How many times the match has been ended so far.
    int EndCount() const { return endCount_; }

  private:
    int endCount_ = 0;
};

}  // namespace bubbles
