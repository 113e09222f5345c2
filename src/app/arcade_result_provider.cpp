/*
 * Publishes itself through ArcadeResultLink on Awake and forwards the controller's end event and
 * the static score; without a controller, callers get an event of its own.
 */
#include "app/arcade_result_provider.h"

#include "arcade/game_score.h"

namespace app {

void ArcadeResultProvider::Awake() {
    controller_ = GetComponent<arcade::GameController>();
    bubbles::ArcadeResultLink::result.Provide(*this, *this);
}

platform::Event& ArcadeResultProvider::ArcadeEndGame() {
    return controller_.alive() ? controller_->OnEndGame : none_;
}

int ArcadeResultProvider::ArcadeScore() const { return arcade::GameScore::Score; }

}  // namespace app
