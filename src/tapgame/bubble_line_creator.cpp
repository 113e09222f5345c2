/*
 * Refills the free top cells on a timer. Start takes the top coordinates and the bubble preset,
 * then launches an endless routine that waits, tests the top cells through MatrixStatic and
 * creates bubbles above the free ones, each handed to BubbleTapGameMovier to join the moving
 * bubbles. checkallMoved links the passes: a creation clears it, and the pass that finds it
 * cleared calls CheckEndMove once. The end-of-game event stops the routine.
 */
#include "tapgame/bubble_line_creator.h"

#include "board/bubble_behaviour.h"
#include "board/bubble_sides_layer_coordinat.h"
#include "board/bubble_tap_game_movier.h"
#include "board/matrix_controller.h"
#include "board/matrix_static.h"
#include "generation/bubble_game_setting.h"
#include "match/bubble_global_game_state.h"
#include "platform/random.h"
#include "platform/world.h"

namespace bubbles {

void BubbleLineCreator::Start() {
    if (BubbleSidesLayerCoordinat::instance.alive())
        coordY = BubbleSidesLayerCoordinat::instance->topCoordinat;
    // The creator keeps its own reference to the preset that is current now, so a later switch in
    // the settings does not change what is dropped here.
    if (BubbleGameSetting::Instance.alive()) bubblePreset = BubbleGameSetting::Instance->_currentBubblePreset;
    if (BubbleGlobalGameState::Instance.alive())
        endGame_ =
            BubbleGlobalGameState::Instance->OnEndGame.Subscribe(this, &BubbleLineCreator::StopRespawn);
    StartRoutine(CheckFreePosition());
}

void BubbleLineCreator::OnDisable() { endGame_.Reset(); }

void BubbleLineCreator::StopRespawn() { StopAllRoutines(); }

platform::Routine BubbleLineCreator::CheckFreePosition() {
    // The wait comes first in the loop, so the `continue` branches still pause RespawnSec and
    // cannot spin. In One mode CheckEndMove follows in the same pass as the creation.
    while (true) {
        co_await platform::Wait(RespawnSec);
        if (CurrentType == TypeCreate::One) {
            for (const platform::Vec2 p : coordY) {
                if (MatrixStatic::GetBubbleInWorldPosition(p).alive()) continue;
                checkallMoved = false;
                CreateBubble(p);
            }
        } else if (CurrentType == TypeCreate::Line) {
            bool anyTaken = false;
            for (const platform::Vec2 p : coordY)
                anyTaken = anyTaken || MatrixStatic::GetBubbleInWorldPosition(p).alive();
            if (!anyTaken) {
                checkallMoved = false;
                for (const platform::Vec2 p : coordY) CreateBubble(p);
                // Line mode skips the check below after creating a row; CheckEndMove then runs on
                // the first later pass that finds a top cell taken.
                continue;
            }
        } else {
            continue;
        }
        if (!checkallMoved) {
            checkallMoved = true;
            if (MatrixController::Instance.alive()) MatrixController::Instance->CheckEndMove();
        }
    }
}

void BubbleLineCreator::CreateBubble(platform::Vec2 position) {
    if (!bubblePreset || bubblePreset->Bubbles.empty()) return;
    const auto& templates = bubblePreset->Bubbles;
    const int t = platform::Random::Range(0, static_cast<int>(templates.size()));
    // An empty template leaves the cell free, so a later pass can draw again for it.
    if (!templates[static_cast<size_t>(t)]) return;
    platform::GameObject& o =
        platform::Instantiate(templates[static_cast<size_t>(t)], {position.x, position.y + offsetY});
    auto* bubble = o.GetComponent<BubbleBehaviour>();
    if (!bubble) return;
    MatrixStatic::EndMoveAllBubble = false;
    if (BubbleTapGameMovier::Instance.alive())
        BubbleTapGameMovier::Instance->AddBubbleMoveBehaviourNewBubble(BubbleRef(bubble));
}

}  // namespace bubbles
