#pragma once
// Hands the arcade match's end event and score to the arcade recorder below it. Sits on the arcade game
// controller's object.
#include "arcade/game_controller.h"
#include "match/arcade_result_link.h"
#include "platform/game_object.h"
#include "platform/ref.h"

namespace app {

class ArcadeResultProvider : public platform::Component, public bubbles::IArcadeResult {
  public:
    void Awake() override;

    platform::Event& ArcadeEndGame() override;
    int ArcadeScore() const override;

  private:
    platform::Ref<arcade::GameController> controller_;
    // Stands in for the controller's event should the controller be missing.
    platform::Event none_;
};

}  // namespace app
