/*
 * Each frame, Update goes down a fixed ladder: match over, input still on its way, board still
 * moving, and only then a state line and at most one move. A move sets a grace count and clears
 * wasSettled_, so the board it leads to is looked at afresh before the next move. Listed taps are
 * played first, and autoplay takes over once they are used up.
 */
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
    if (text == lastLine_) return;  // a selection leaves the board as it was
    lastLine_ = std::move(text);
    StateOutput::Emit(line);
}

void TapGameScriptDriver::Update() {
    if (ended_) return;
    if (bubbles::TapMatchEnded()) {
        ended_ = true;
        if (emitEnd)
            emitEnd();
        else
            StateOutput::Emit({{"event", "end"}, {"score", CurrentScore()}});
        if (quitWhenDone) platform::Application::Quit();
        return;
    }
    // A board whose tap is still queued looks settled. After a listed tap the count of 2 makes the
    // next two updates return here.
    if (inputGraceFrames_ > 0 || platform::Input::pendingEventCount() > 0) {
        if (inputGraceFrames_ > 0) --inputGraceFrames_;
        wasSettled_ = false;
        return;
    }
    const bool settled = bubbles::IsTapBoardSettled();
    if (!settled) {
        wasSettled_ = false;
        return;
    }
    if (!wasSettled_) EmitSettled();
    wasSettled_ = true;

    // The state line is already out, so a board is reported even while the player may not move.
    if (mayMove && !mayMove()) return;
    if (nextTap_ < taps_.size()) {
        const platform::Vec2Int cell = taps_[nextTap_++];
        bubbles::TapCellThroughInput(cell.x, cell.y);
        inputGraceFrames_ = 2;
        wasSettled_ = false;
        return;
    }
    // Any value, even false, turns autoplay on. A turn that returns false is tried again next
    // frame.
    if (autoplayBest_) {
        if (bubbles::AutoplayTurn(*autoplayBest_)) {
            inputGraceFrames_ = 1;
            wasSettled_ = false;
        }
        return;
    }
    if (!taps_.empty() && quitWhenDone) platform::Application::Quit();
}

}  // namespace app
