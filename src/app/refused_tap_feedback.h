#pragma once
// Tells the player a tap on a lone bubble was read: the bubble gives a short sideways shake and a dull
// knock plays, so a tap that selects nothing never feels lost.
#include "board/bubble_behaviour.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace shell {
class SoundsPlay;
}

namespace app {

class RefusedTapFeedback : public platform::Component {
  public:
    platform::Ref<shell::SoundsPlay> sounds;
    float shakeSec = 0.28f;
    // Amplitude as a share of the bubble's own scale, and shakes per second.
    float shakeAmplitude = 0.08f;
    float shakeHz = 18.0f;

    void Start() override;
    void OnDestroy() override;
    void OnRefusedTap();

  private:
    platform::Routine Shake(platform::Ref<platform::GameObject> visual, platform::Vec2 rest, float width);
    platform::Ref<platform::GameObject> shaking_;
    platform::Vec2 rest_{};
    platform::RoutineId routine_{};
};

}  // namespace app
