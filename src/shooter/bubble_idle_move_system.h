#pragma once
// One slow bob shared by every bubble picture: a triangle wave the pictures follow in step.
#include "platform/game_object.h"
#include "platform/ref.h"

namespace bubbles {

class BubbleIdleMoveSystem : public platform::Component {
  public:
    static inline platform::Ref<BubbleIdleMoveSystem> Instance;

    float OffSetY = 0.0f;
    float _offSetY = 0.02f;
    float _time = 1.0f;
    float _curTime = 0.0f;
    bool _isInc = false;

    void Awake() override;
    void Start() override;
    void Update() override;
};

// On a bubble's picture: follows the shared bob, and eases in a slide when the bubble jumps a row.
class BubbleIdleMove : public platform::Component {
  public:
    float _offSetY = 0.0f;

    void Update() override;
    // The picture starts offset by `by` (world units) from its bubble and glides back in seconds.
    void SlideFrom(platform::Vec2 by, float seconds);

  private:
    platform::Vec2 slide_{};
    float slideLeft_ = 0.0f;
    float slideTotal_ = 0.0f;
};

}  // namespace bubbles
