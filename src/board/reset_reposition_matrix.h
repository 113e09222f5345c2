#pragma once
// Puts the board back to "settled" when a match ends, so the next one starts from rest.
#include "platform/event.h"
#include "platform/game_object.h"

namespace bubbles {

class ResetRepositionMatrix : public platform::Component {
  public:
    void Start() override;
    void EndGame();

  private:
    platform::Subscription endGame_;
};

}  // namespace bubbles
