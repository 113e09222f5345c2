/*
 * Turns a pointer release into a throw. Update notes at each press whether it began over UI, and
 * on release sends the screen point through touchPositionEnd and sinCheck to StartFlyBubble, which
 * pushes the bubble held in the creator's lastSpawnBubble. From then on isMoving blocks further
 * throws until the WaitingMoving routine sees that bubble stop or disappear and empties the slot.
 * Aim points stay in screen pixels until targetPosWorld converts them; start points and forces are
 * in world units.
 */
#include "shooter/throw_ball_system.h"

#include "board/bubble_behaviour.h"
#include "generation/bubble_game_setting.h"
#include "match/bubble_global_game_state.h"
#include "platform/camera.h"
#include "platform/collider2d.h"
#include "platform/input.h"
#include "platform/rigidbody2d.h"
#include "platform/ui/ui_event_system.h"
#include "shooter/throw_bubble_creator.h"

namespace bubbles {

using platform::Input;
using platform::TouchPhase;
using platform::Vec2;

void ThrowBallSystem::Start() {
    lastPos = {368.0f, 280.0f};
    // Without a global game state there is no end event to hear, and isPlaying stays true.
    if (BubbleGlobalGameState::Instance.alive())
        endGame_ = BubbleGlobalGameState::Instance->OnEndGame.Subscribe(this, &ThrowBallSystem::StopGame);
}

void ThrowBallSystem::StopGame() {
    isPlaying = false;
    endGame_.Reset();
}

bool ThrowBallSystem::touchBoolStart() {
    return Input::GetMouseButtonDown(0) ||
           (Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began);
}

bool ThrowBallSystem::touchBoolMoved() {
    return Input::GetMouseButton(0) ||
           (Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Moved);
}

bool ThrowBallSystem::touchBoolEnd() {
    return Input::GetMouseButtonUp(0) ||
           (Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Ended);
}

Vec2 ThrowBallSystem::touchPositionMoved() {
    const Vec2 target = Input::GetMouseButton(0) || Input::touchCount() == 0 ? Input::mousePosition()
                                                                             : Input::GetTouch(0).position;
    return sinCheck(InitStartPos(), target);
}

Vec2 ThrowBallSystem::touchPositionEnd() {
    // Tests the button's release rather than its held state, which is already false in the frame
    // the button goes up.
    const Vec2 target = Input::GetMouseButtonUp(0) || Input::touchCount() == 0 ? Input::mousePosition()
                                                                               : Input::GetTouch(0).position;
    return sinCheck(InitStartPos(), target);
}

// Compares the sine of the aim's elevation with minsin and remembers the last target that passed.
// With minsin 0.4 and start (0, 0), a world target of (3, 4) gives 4/5 = 0.8 and is accepted; (4,
// 1) gives about 0.24, so the previous aim is returned. A release that is too low therefore still
// throws, along the last accepted aim.
Vec2 ThrowBallSystem::sinCheck(Vec2 start, Vec2 target) {
    const Vec2 w = targetPosWorld(target);
    const float d = Vec2::Distance(start, w);
    // A zero distance fails the test too (NaN compares false).
    if (d > 0.0f && (w.y - start.y) / d > minsin) lastPos = target;
    return lastPos;
}

Vec2 ThrowBallSystem::targetPosWorld(Vec2 pos) {
    const platform::Camera* camera = platform::Camera::main();
    // With no main camera the pixel coordinates pass through as world coordinates.
    return camera ? camera->ScreenToWorldPoint(pos) : pos;
}

Vec2 ThrowBallSystem::InitStartPos() const {
    return throwBubbleController.alive() ? throwBubbleController->SpawnPosition() : gameObject().position();
}

Vec2 ThrowBallSystem::ThrowForce(Vec2 towardsWorld) const {
    const float speed = BubbleGameSetting::Instance.alive()
                            ? BubbleGameSetting::Instance->CurrentBubbleSettingsPreset.speed
                            : 0.0f;
    const Vec2 d = towardsWorld - InitStartPos();
    const float length = d.Length();
    // Written as a negation so that a NaN length is caught as well as zero; the result is no push
    // instead of a division by zero.
    if (!(length > 0.0f)) return {};
    // The preview computes its push with these same operations, so both are the same to the last bit.
    const Vec2 towards = d / length;
    // An offset of (3, 4) has length 5 and direction (0.6, 0.8), so a speed of 10 gives a push of
    // (6, 8) however far away the aim point is.
    return towards * speed;
}

void ThrowBallSystem::Update() {
    if (touchBoolStart()) {
        const Vec2 at = Input::touchCount() > 0 ? Input::GetTouch(0).position : Input::mousePosition();
        // Sampled only at the press and kept until the next one, so a press that begins on a
        // button and is released over the board throws nothing.
        pressOnUi_ = platform::UIEventSystem::IsPointerOverUI(at);
    }
    if (isPlaying && touchBoolEnd() && !pressOnUi_) StartFlyBubble(touchPositionEnd());
}

void ThrowBallSystem::StartFlyBubble(Vec2 pos) {
    if (!throwBubbleController.alive() || isMoving) return;
    const BubbleRef bubble = throwBubbleController->lastSpawnBubble;
    if (!bubble.alive()) return;
    targetPos = targetPosWorld(pos);
    isMoving = true;
    startPos = InitStartPos();
    if (auto* collider = bubble->GetComponent<platform::CircleCollider2D>()) collider->SetEnabled(true);
    // With pushThrows off the throw still counts and still waits for the bubble to stop; only the
    // force is left out.
    if (auto* body = bubble->GetComponent<platform::Rigidbody2D>(); body && pushThrows)
        body->AddForce(ThrowForce(targetPos), platform::ForceMode2D::Force);
    ++throws_;
    StartRoutine(WaitingMoving());
}

platform::Routine ThrowBallSystem::WaitingMoving() {
    // Keeps its own handle, so the wait follows the thrown bubble even if the creator's slot
    // changes meanwhile.
    const BubbleRef bubble =
        throwBubbleController.alive() ? throwBubbleController->lastSpawnBubble : BubbleRef{};
    auto landed = platform::Until([bubble] { return !bubble.alive() || !bubble->IsMoving(); });
    co_await landed;
    // The slot has to be emptied before another throw is allowed; otherwise StartFlyBubble would
    // pick up the landed bubble again.
    if (throwBubbleController.alive()) throwBubbleController->lastSpawnBubble = {};
    isMoving = false;
}

}  // namespace bubbles
