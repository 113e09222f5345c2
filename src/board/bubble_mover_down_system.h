#pragma once
// Moves one bubble's object towards a target, accelerating from rest, and reports the arrival.
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace bubbles {

class BubbleMoverDownSystem : public platform::Component {
  public:
    float speedNow = 0.0f;
    // End-of-move listeners on the same object (components implementing IEventWithBubble).
    std::vector<platform::Ref<platform::Component>> eventsWithbubble;
    platform::Vec2 positionTowards;
    bool repos = false;
    float TimeLerp = 0.3f;
    float Speed = 3.0f;
    float Offset = 0.0001f;

    void Start() override;
    void Update() override;

    // Moves to the world centre of the cell the matrix holds the bubble in.
    void Reposition();
    void Reposition(platform::Vec2 worldPosition);
    void SetNewSettings(float timeLerp, float speed, float offset);

  private:
    void Arrive();
};

}  // namespace bubbles
