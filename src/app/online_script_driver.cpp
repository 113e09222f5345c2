/*
 * Turns a running online match into printed state lines and, when asked, taps for this device. Two
 * controller events bracket a pop: the first records who popped and how many bubbles, the second
 * prints the move. Settled boards reach the output from the queue's event and from the per-frame
 * update, and both go through one function that drops repeats. The update also waits for the end
 * message, prints one closing line and may quit; from then on it neither prints boards nor taps.
 */
#include "app/online_script_driver.h"

#include <nlohmann/json.hpp>

#include "board/bubble_global_container.h"
#include "board/matrix_static.h"
#include "generation/bubble_game_setting.h"
#include "match/bubble_global_game_state.h"
#include "online/end_game_message_online.h"
#include "online/grid_generator_online.h"
#include "online/player_turn_controller.h"
#include "online/relayed_call_queue.h"
#include "online/score_online.h"
#include "online/tap_system_online.h"
#include "platform/state_output.h"
#include "platform/system.h"
#include "tapgame/bubble_tap_game_controller.h"
#include "tapgame/tapgame_scene.h"

namespace app {

using platform::StateOutput;

namespace {
int MyScore() {
    const auto& s = bubbles::ScoreOnline::instance;
    return s.alive() ? s->Score() : 0;
}

// Moves and settled boards stop at the first end count, which may come before the outcome text
// that Update waits for, so neither is printed between the end and the closing line.
bool MatchOver() {
    const auto& state = bubbles::BubbleGlobalGameState::Instance;
    return state.alive() && state->EndCount() > 0;
}
}  // namespace

// Without a controller this returns before the queue is reached as well; settled boards then come
// from Update alone.
void OnlineScriptDriver::Start() {
    auto& controller = bubbles::BubbleTapGameController::instance;
    if (!controller.alive()) return;
    beforePop_ = controller->OnAddScore.Subscribe(this, &OnlineScriptDriver::BeforePop);
    afterPop_ = controller->OnDestroy.Subscribe(this, &OnlineScriptDriver::AfterPop);
    // The queue finds the board settled just before it applies the next relayed tap, which may come in
    // the same frame: every settled board is printed, none skipped.
    if (bubbles::RelayedCallQueue::Instance.alive())
        settled_ = bubbles::RelayedCallQueue::Instance->OnSettledBoard.Subscribe(
            this, &OnlineScriptDriver::SettledBeforeCall);
}

// Leaves out Update's empty-queue test, because this runs just when a relayed tap is waiting and
// that test would reject the board.
void OnlineScriptDriver::SettledBeforeCall() {
    if (ended_ || !bubbles::GridGeneratorOnline::IsReady || MatchOver()) return;
    EmitSettled();
}

// Turn and group size are stored now because either may have changed by the time AfterPop prints
// them.
void OnlineScriptDriver::BeforePop() {
    moveByMe_ = bubbles::PlayerTurnController::IsYourTurn;
    const auto& container = bubbles::BubbleGlobalContainer::Instance;
    popped_ = container.alive() ? static_cast<int>(container->SelectedBubbles.size()) : 0;
}

// Prints from the values BeforePop stored. A pop that has already ended the match gets no move
// line, and relayMs is left out for the opponent's pops and while the input reports a negative
// time.
void OnlineScriptDriver::AfterPop() {
    if (MatchOver()) return;
    nlohmann::ordered_json line{
        {"event", "move"}, {"by", moveByMe_ ? "me" : "opponent"}, {"popped", popped_}, {"my", MyScore()}};
    // The popping tap's trip to the server and back, for load runs.
    if (moveByMe_ && input.alive() && input->LastRoundTripMs() >= 0)
        line["relayMs"] = input->LastRoundTripMs();
    StateOutput::EmitOrdered(line);
}

void OnlineScriptDriver::EmitSettled() {
    std::string board = bubbles::TapBoardText();
    if (board == lastBoard_) return;  // a selection leaves the board as it was
    // The copy has to be taken before board is moved into the line below, or the next comparison
    // would use a moved-from string.
    lastBoard_ = board;
    StateOutput::EmitOrdered(nlohmann::ordered_json{{"event", "settled"},
                                                    {"board", std::move(board)},
                                                    {"score", MyScore()},
                                                    {"rows", bubbles::MatrixStatic::Rows()},
                                                    {"columns", bubbles::MatrixStatic::Columns()}});
}

void OnlineScriptDriver::Update() {
    if (ended_) return;
    const auto& message = bubbles::EndGameMessageOnline::instance;
    if (message.alive() && !message->Outcome().empty()) {
        // Set before printing, so the closing line comes out once even if the application takes
        // more frames to quit.
        ended_ = true;
        if (message->Outcome() == "left") {
            StateOutput::EmitOrdered(
                nlohmann::ordered_json{{"event", "opponent_left"}, {"my", message->MyScore()}});
        } else {
            StateOutput::EmitOrdered(nlohmann::ordered_json{{"event", "result"},
                                                            {"my", message->MyScore()},
                                                            {"other", message->_otherScore},
                                                            {"outcome", message->Outcome()},
                                                            {"opponent", message->OpponentName()}});
        }
        if (quitWhenDone) platform::Application::Quit();
        return;
    }
    // A missing queue counts as empty, so a board without one can still be reported.
    const bool queueEmpty =
        !bubbles::RelayedCallQueue::Instance.alive() || bubbles::RelayedCallQueue::Instance->Empty();
    // With taps still queued the board is about to change, so Update leaves such boards to
    // SettledBeforeCall and does not choose a move on them.
    if (!bubbles::GridGeneratorOnline::IsReady || !queueEmpty || !bubbles::IsTapBoardSettled() || MatchOver())
        return;
    EmitSettled();
    // Tests whether the option is set, not its value: false still plays, but through
    // GetPossibleTurn instead of GetBestPossibleTurn. The board is printed first, so its line
    // precedes the tap.
    if (autoplayBest) Autoplay();
}

// Sends at most one tap per call and keeps its place in target_ between frames. On one call the
// target is not selected, so a bubble is chosen and tapped; on a later call it is found in the
// selection and the same bubble is tapped again.
void OnlineScriptDriver::Autoplay() {
    if (!input.alive() || !input->enabled() || !input->Idle() || !bubbles::PlayerTurnController::IsYourTurn)
        return;
    const auto& container = bubbles::BubbleGlobalContainer::Instance;
    if (!container.alive()) return;
    const auto& selected = container->SelectedBubbles;
    const bool targetSelected =
        target_.alive() && std::find(selected.begin(), selected.end(), target_) != selected.end();
    // Choosing again here also covers a target that was popped or lost its selection, since the
    // old reference is then replaced rather than tapped.
    if (!targetSelected) {
        const int need = bubbles::BubbleGameSetting::Instance.alive()
                             ? bubbles::BubbleGameSetting::Instance->NeedSelectBubble
                             : 2;
        target_ = *autoplayBest ? bubbles::MatrixStatic::GetBestPossibleTurn(need)
                                : bubbles::MatrixStatic::GetPossibleTurn(need);
    }
    if (!target_.alive()) return;
    // The first tap selects the group on both boards; the second, once that has come back, pops it.
    input->SendWorldTap(target_->gameObject().position());
}

}  // namespace app
