/*
 * Keeps the match score, raising it on each pop event by the size of the current selection and
 * passing the result to the readout. Awake provides the score through MatchLink; Start resets it
 * and subscribes to the pops and to the match end, which hides the text.
 */
#include "match/bubble_global_score.h"

#include <string>

#include "board/bubble_global_container.h"
#include "match/bubble_global_game_state.h"
#include "match/pop_link.h"
#include "platform/singleton.h"
#include "platform/world.h"

namespace bubbles {

void BubbleGlobalScore::Awake() {
    // A duplicate returns here, so it never replaces the provided score.
    if (!platform::ClaimSingleton(instance, this, platform::DuplicateRemoval::Object)) return;
    MatchLink::score.Provide(*this, *this);
}

void BubbleGlobalScore::Start() { Init(); }

void BubbleGlobalScore::SetScore(int value) {
    if (value >= 1) _score = value;
    readout_.Show(OutText, std::to_string(_score));
}

void BubbleGlobalScore::Init() {
    // Set directly, since SetScore does not store 0.
    _score = 0;
    // A match without a pop still shows its score in the top bar.
    readout_.Show(OutText, "0");
    if (BubbleGlobalGameState::Instance.alive())
        readout_.endGame =
            BubbleGlobalGameState::Instance->OnEndGame.Subscribe(this, &BubbleGlobalScore::HideScore);
    if (auto* pops = PopLink::pops.get()) readout_.pops = pops->Subscribe(this, &BubbleGlobalScore::AddScore);
}

void BubbleGlobalScore::AddScore() {
    const size_t n =
        BubbleGlobalContainer::Instance.alive() ? BubbleGlobalContainer::Instance->SelectedBubbles.size() : 0;
    // Three selected bubbles on 50 points give 80; an empty selection adds nothing.
    SetScore(Score() + 10 * static_cast<int>(n));
}

void BubbleGlobalScore::HideScore() { readout_.Stop(OutText); }

}  // namespace bubbles
