/*
 * Keeps one bubble waiting on the launcher. Once the opening wait has set isReady, Update creates
 * a bubble whenever lastSpawnBubble is not alive, which happens after ThrowBallSystem clears it on
 * landing. EndGame lowers isReady and so ends the refilling.
 */
#include "shooter/throw_bubble_creator.h"

#include "generation/bubble_game_setting.h"
#include "match/bubble_global_game_state.h"
#include "platform/random.h"
#include "platform/world.h"
#include "shooter/bubble_collider_handler.h"
#include "shooter/e_bubble_gun_game_collide_with_bubble.h"

namespace bubbles {

void ThrowBubbleCreator::Awake() {
    // Bubbles of this scene carry the contact probe while they fly.
    BubbleBehaviour::flightSwitch = &SwitchFlightProbe;
}

void ThrowBubbleCreator::Start() {
    StartRoutine(WaitingPrepare());
    if (!presetBubble && BubbleGameSetting::Instance.alive())
        presetBubble = BubbleGameSetting::Instance->_currentBubblePreset;
    if (BubbleGlobalGameState::Instance.alive())
        endGame_ = BubbleGlobalGameState::Instance->OnEndGame.Subscribe(this, &ThrowBubbleCreator::EndGame);
}

platform::Routine ThrowBubbleCreator::WaitingPrepare() {
    auto wait = platform::Wait(1.0f);
    co_await wait;
    isReady = true;
}

void ThrowBubbleCreator::Update() {
    if (isReady && !lastSpawnBubble.alive()) CreateNewBubble();
}

// Gives -1 without a preset or templates. The result is used as an index, so Range must exclude
// its upper bound.
int ThrowBubbleCreator::Draw() const {
    if (!presetBubble || presetBubble->Bubbles.empty()) return -1;
    return platform::Random::Range(0, static_cast<int>(presetBubble->Bubbles.size()));
}

platform::Vec2 ThrowBubbleCreator::SpawnPosition() const {
    return spawnPoint.alive() ? spawnPoint->position() : gameObject().position();
}

void ThrowBubbleCreator::CreateNewBubble() {
    // The first call draws twice, for this bubble and the one after; later calls use the index
    // drawn before.
    if (nextIndex_ < 0) nextIndex_ = Draw();
    const int index = nextIndex_;
    if (index < 0) return;
    nextIndex_ = Draw();
    platform::GameObject& o = platform::World::Get().Instantiate(
        presetBubble->Bubbles[static_cast<size_t>(index)], SpawnPosition(), nullptr, "Throw");
    auto* bubble = o.GetComponent<BubbleBehaviour>();
    if (!bubble) return;
    // Set while the bubble still waits, so that WaitingMoving does not take a fresh throw for a
    // finished one.
    bubble->SetIsMoving(true);
    o.AddComponent<EBubbleGunGameCollideWithBubble>();
    lastSpawnBubble = bubble;
}

void ThrowBubbleCreator::EndGame() { isReady = false; }

}  // namespace bubbles
