/*
 * Start records the current score without writing it, then a routine waits for GameScore::Score to
 * differ and updates the text, which keeps its scene content until then.
 */
#include "arcade/score_on_scene.h"

#include <string>

#include "arcade/game_score.h"

namespace arcade {

void ScoreOnScene::Start() {
    _lastScore = GameScore::Score;
    StartRoutine(WaitChange());
}

platform::Routine ScoreOnScene::WaitChange() {
    while (true) {
        auto changed = platform::Until([this] { return GameScore::Score != _lastScore; });
        co_await changed;
        _lastScore = GameScore::Score;
        if (_score.alive()) _score->text = std::to_string(_lastScore);
    }
}

}  // namespace arcade
