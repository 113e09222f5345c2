#pragma once
// "+N" labels that rise and fade where a group was popped, so a pop's worth is seen where it happened.
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/routine.h"

namespace app {

class ScorePopups : public platform::Component {
  public:
    // Points shown per popped bubble (the tap game's +20).
    int pointsPerBubble = 20;

    void Start() override;
    void OnDestroy() override;
    void OnPop();
    // A "+points" label rising from a world point; count (bubbles) sets its size.
    void Show(int points, platform::Vec2 worldCentre, int count);

  private:
    platform::Routine Rise(platform::Ref<platform::GameObject> label);
    bool subscribed_ = false;
};

}  // namespace app
