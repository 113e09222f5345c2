#include "app/tapgame_script_driver.h"

#include <nlohmann/json.hpp>

#include "board/matrix_static.h"
#include "match/bubble_global_score.h"
#include "platform/input.h"
#include "platform/state_output.h"
#include "platform/system.h"
#include "tapgame/tapgame_scene.h"

namespace app {

using platform::StateOutput;

int TapGameScriptDriver::CurrentScore() const {
    if (score) return score();
    const auto& s = bubbles::BubbleGlobalScore::instance;
    return s.alive() ? s->Score() : 0;
}

void TapGameScriptDriver::EmitSettled() {
    nlohmann::json line = {{"event", "settled"},
                           {"board", bubbles::TapBoardText()},
                           {"score", CurrentScore()},
                           {"rows", bubbles::MatrixStatic::Rows()},
                           {"columns", bubbles::MatrixStatic::Columns()}};
    std::string text = line.dump();
    if (text == _lastLine) return;  // a selection leaves the board as it was
    _lastLine = std::move(text);
    StateOutput::Emit(line);
}

void TapGameScriptDriver::Update() {
    if (_ended) return;
    if (bubbles::TapMatchEnded()) {
        _ended = true;
        if (emitEnd)
            emitEnd();
        else
            StateOutput::Emit({{"event", "end"}, {"score", CurrentScore()}});
        if (quitWhenDone) platform::Application::Quit();
        return;
    }
    if (_inputGraceFrames > 0 || platform::Input::pendingEventCount() > 0) {
        if (_inputGraceFrames > 0) --_inputGraceFrames;
        _wasSettled = false;
        return;
    }
    const bool settled = bubbles::IsTapBoardSettled();
    if (!settled) {
        _wasSettled = false;
        return;
    }
    if (!_wasSettled) EmitSettled();
    _wasSettled = true;

    if (mayMove && !mayMove()) return;
    if (_nextTap < _taps.size()) {
        const platform::Vec2Int cell = _taps[_nextTap++];
        bubbles::TapCellThroughInput(cell.x, cell.y);
        _inputGraceFrames = 2;
        _wasSettled = false;
        return;
    }
    if (_autoplayBest) {
        if (bubbles::AutoplayTurn(*_autoplayBest)) {
            _inputGraceFrames = 1;
            _wasSettled = false;
        }
        return;
    }
    if (!_taps.empty() && quitWhenDone) platform::Application::Quit();
}

}  // namespace app
