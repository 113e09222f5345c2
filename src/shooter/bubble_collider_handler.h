#pragma once
// The contact probe of a flying bubble: every physics step it sweeps the path since the last step with a
// circle a little larger than the bubble, and at the first bubble it meets it stops the bubble there and
// tells the bubble's listeners about every bubble it overlaps.
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace platform {
class CircleCollider2D;
class Rigidbody2D;
}  // namespace platform

namespace bubbles {

class IEventWithBubble;

class BubbleColliderHandler : public platform::Component {
  public:
    // Extra reach of the probe (world units); the bubble settings' offset replaces it at start.
    float offsetRadius = 0.005f;
    std::vector<IEventWithBubble*> eventsWithbubble;
    platform::Ref<platform::CircleCollider2D> _circleCollider2D;
    platform::Ref<platform::Rigidbody2D> _rigidbody2D;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    void CheckCollide();
    // The probe's reach (collider radius + offsetRadius).
    float ProbeRadius() const;
    // True once the probe has met a bubble (the bubble stands still from then on).
    bool Met() const { return met_; }
    // The next sweep starts where the bubble is now: it was put there and did not fly the way between.
    void Rebase() { hasLast_ = false; }

  private:
    bool hasLast_ = false;
    bool met_ = false;
    platform::Vec2 last_{};
};

// Attaches (moving) or removes the probe: the bubbles' flight switch in the gun game.
void SwitchFlightProbe(class BubbleBehaviour& bubble, bool moving);

}  // namespace bubbles
