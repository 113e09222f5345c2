#pragma once
// Aiming and throwing: reads the pointer, keeps the aim above an elevation limit and, on release, pushes
// the waiting bubble towards the aimed point with the bubble settings' speed as a one-off force.
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace bubbles {

class ThrowBubbleCreator;

class ThrowBallSystem : public platform::Component {
  public:
    platform::Ref<ThrowBubbleCreator> throwBubbleController;
    bool isMoving = false;
    platform::Vec2 targetPos{};
    platform::Vec2 startPos{};
    // Screen pixels.
    platform::Vec2 lastPos{368.0f, 280.0f};
    bool isPlaying = true;
    // Smallest sine of the aim's elevation above the horizontal.
    float minsin = 0.4f;
    // Off: a throw leaves the bubble on the launcher, in flight but unpushed, for whoever puts it on its
    // cell (a replay checked by its landing cells).
    bool pushThrows = true;

    bool IsMoving() const { return isMoving; }

    void Start() override;
    void Update() override;

    static bool touchBoolStart();
    static bool touchBoolMoved();
    static bool touchBoolEnd();
    platform::Vec2 touchPositionMoved();
    platform::Vec2 touchPositionEnd();
    // The screen target when it aims high enough above start (a world point), else the last accepted.
    platform::Vec2 sinCheck(platform::Vec2 start, platform::Vec2 target);
    static platform::Vec2 targetPosWorld(platform::Vec2 pos);
    platform::Vec2 InitStartPos() const;
    // Throws the waiting bubble towards the screen point; nothing while one flies or none waits.
    void StartFlyBubble(platform::Vec2 pos);
    platform::Routine WaitingMoving();
    // OnEndGame: no more throws.
    void StopGame();
    // The push a throw towards the world point gives (the bubble settings' speed along the aim).
    platform::Vec2 ThrowForce(platform::Vec2 towardsWorld) const;
    // Throws made so far.
    int Throws() const { return throws_; }
    // False while the current press began on a button or another UI element (it aims and throws nothing).
    bool PressIsForGame() const { return !pressOnUi_; }

  private:
    int throws_ = 0;
    bool pressOnUi_ = false;
    platform::Subscription endGame_;
};

}  // namespace bubbles
