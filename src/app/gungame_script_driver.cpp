/*
 * Plays a gun game from a list of aim points and reports what happens as JSON events. Update runs
 * as a small state machine: it sends the grid once, then looks for the end of the match, a descent
 * step and an awaited landing, and only then makes the next throw. Throws and landings are matched
 * through the gun's landing counter, so a new throw waits until the previous one has been
 * reported. Board texts use the form row:column=group, with -1 for an empty cell.
 */
#include "app/gungame_script_driver.h"

#include <nlohmann/json.hpp>

#include "board/board_text.h"
#include "board/matrix_controller.h"
#include "board/matrix_static.h"
#include "generation/bubble_game_setting.h"
#include "match/bubble_global_score.h"
#include "platform/camera.h"
#include "platform/state_output.h"
#include "platform/system.h"
#include "platform/world.h"
#include "shooter/bubble_game_progress.h"
#include "shooter/bubble_gun_controller.h"
#include "shooter/bubble_visualise_trojectory.h"
#include "shooter/gungame_scene.h"
#include "shooter/throw_ball_system.h"
#include "shooter/throw_bubble_creator.h"

namespace app {

using nlohmann::json;
using platform::StateOutput;

namespace {
int CurrentScore() {
    const auto& s = bubbles::BubbleGlobalScore::instance;
    return s.alive() ? s->Score() : 0;
}

// A negative coordinate means there is no cell, and is written as JSON null rather than as an
// array.
json Cell(platform::Vec2Int c) {
    if (c.x < 0 || c.y < 0) return nullptr;
    return json::array({c.x, c.y});
}
}  // namespace

std::string SceneBoardText() {
    const auto& board = bubbles::MatrixController::Instance;
    if (!board.alive()) return {};
    std::string out;
    for (int y = 0; y < board->Rows(); ++y)
        for (int x = 0; x < board->Columns(); ++x) {
            // Queries the world point at the cell's centre. Rows grow downwards, so y is
            // subtracted: row 2, column 3 is read at startX + 3 * offsetX, startY - 2 * offsetY.
            const bubbles::BubbleRef b =
                board->RaycasterMatrix(board->_startX + board->_offsetX * static_cast<float>(x),
                                       board->_startY - board->_offsetY * static_cast<float>(y));
            out += std::to_string(y) + ":" + std::to_string(x) + "=" +
                   std::to_string(bubbles::MatrixStatic::IsOccupied(b) ? b->BubbleGroup : -1) + ";";
        }
    return out;
}

void GunGameScriptDriver::EmitLanding() {
    const auto& gun = bubbles::BubbleGunController::instance;
    if (!gun.alive() || !gun->LastLanding()) return;
    const bubbles::GunLanding& l = *gun->LastLanding();
    // Takes over the whole count instead of adding one, because the gun keeps only its last
    // landing to report.
    emittedLandings_ = gun->Landings();
    waitingLanding_ = false;
    StateOutput::Emit({{"event", "landed"},
                       {"cell", Cell(l.cell)},
                       {"kind", l.kind},
                       {"via", l.viaTop ? "top" : "bubble"},
                       {"rest", json::array({l.rest.x, l.rest.y})},
                       {"mapped", Cell(l.mapped)},
                       {"previewed", previewed_ ? Cell(*previewed_) : json(nullptr)},
                       {"before", l.before},
                       {"after", SceneBoardText()},
                       {"popped", l.popped},
                       {"dropped", l.dropped},
                       {"score", CurrentScore()}});
}

void GunGameScriptDriver::Throw(platform::Vec2 aim) {
    auto* thrower = platform::FindObjectOfType<bubbles::ThrowBallSystem>();
    const platform::Camera* camera = platform::Camera::main();
    if (!thrower || !camera) return;
    // The same checked screen point feeds both the preview and the real throw, so the two cells in
    // the landing event can be compared.
    const platform::Vec2 screen = thrower->sinCheck(thrower->InitStartPos(), camera->WorldToScreenPoint(aim));
    // Clears the prediction of the throw before; if the preview is absent or does not land, the
    // event then shows null instead of an old cell.
    previewed_.reset();
    if (auto& preview = bubbles::BubbleVisualiseTrojectory::instance; preview.alive()) {
        preview->StartTrajectory();
        preview->TrajectorySimulate(screen);
        const auto& p = preview->LastPrediction();
        if (p.landed) previewed_ = p.cell;
        preview->EndTrajectory();
    }
    thrower->StartFlyBubble(screen);
    waitingLanding_ = true;
}

void GunGameScriptDriver::Update() {
    if (ended_) return;
    const auto& board = bubbles::MatrixController::Instance;
    const auto& gun = bubbles::BubbleGunController::instance;
    if (!gridSent_) {
        // Nothing else is reported until the board exists and has settled, so the grid is the
        // first event.
        if (!board.alive() || !bubbles::MatrixStatic::Settled()) return;
        gridSent_ = true;
        auto* launcher = platform::FindObjectOfType<bubbles::ThrowBubbleCreator>();
        const platform::Vec2 at = launcher ? launcher->SpawnPosition() : platform::Vec2{};
        const int need = bubbles::BubbleGameSetting::Instance.alive()
                             ? bubbles::BubbleGameSetting::Instance->NeedSelectBubble
                             : 0;
        StateOutput::Emit({{"event", "grid"},
                           {"columns", board->Columns()},
                           {"rows", board->Rows()},
                           {"startX", board->_startX},
                           {"startY", board->_startY},
                           {"offsetX", board->_offsetX},
                           {"offsetY", board->_offsetY},
                           {"minGroup", need},
                           {"launcher", json::array({at.x, at.y})}});
    }
    // Checked before the rest test below, so the end is reported even if the board never comes to
    // rest. A last landing not yet printed goes out first, which keeps the events in order.
    if (bubbles::GunMatchEnded()) {
        if (gun.alive() && gun->Landings() > emittedLandings_) EmitLanding();
        ended_ = true;
        StateOutput::Emit({{"event", "end"}, {"score", CurrentScore()}});
        if (quitWhenDone) platform::Application::Quit();
        return;
    }
    if (auto* progress = platform::FindObjectOfType<bubbles::BubbleGameProgress>()) {
        if (progress->Steps() != steps_) {
            steps_ = progress->Steps();
            // The rows shift a frame later; the matrix still shows the board before the step.
            descentBefore_ = bubbles::MatrixBoardText();
            descentPending_ = true;
        }
    }
    if (descentPending_ && board.alive() && bubbles::MatrixStatic::Settled()) {
        descentPending_ = false;
        StateOutput::Emit(
            {{"event", "descent"}, {"before", descentBefore_}, {"after", bubbles::MatrixBoardText()}});
    }
    // While a descent is unreported, no landing is printed and no throw is made, so the board does
    // not change through a scripted throw between its before and after texts.
    if (descentPending_) return;
    if (!bubbles::GunBoardAtRest()) return;
    if (waitingLanding_) {
        // The counter must have passed the last reported landing. With 2 reported, a count of 2
        // means the bubble has not landed yet and 3 lets the script go on.
        if (!gun.alive() || gun->Landings() <= emittedLandings_) return;
        EmitLanding();
    }
    // Reached in the same update that printed a landing, so the next throw follows without an idle
    // frame.
    if (nextAim_ < aims_.size()) {
        Throw(aims_[nextAim_++]);
        return;
    }
    // Without aims the driver does not quit here; such a run lasts until the match ends.
    if (!aims_.empty() && quitWhenDone) platform::Application::Quit();
}

}  // namespace app
