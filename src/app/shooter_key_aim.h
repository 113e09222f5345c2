#pragma once
// A shooter by keyboard: Left and Right turn an aim around the launcher, Space (or Enter) throws. The keys
// drive the pointer itself (a press at the aimed point, moves while turning, the release to throw), so
// the shooter's own aiming, preview and throw cannot tell them from a finger.
#include <functional>

#include "platform/game_object.h"
#include "platform/math.h"

namespace app {

class ShooterKeyAim : public platform::Component {
  public:
    // The launcher's world point; the aim is a point at reachPx screen pixels from it.
    platform::Vec2 launcherWorld{};
    float reachPx = 320.0f;
    // Degrees from the horizontal, kept inside [minDeg, 180 - minDeg].
    float angleDeg = 90.0f;
    float minDeg = 15.0f;
    float turnDegPerSec = 70.0f;
    // Whether a throw can be aimed now (not while a window is open or after the match).
    std::function<bool()> canAim;

    void Start() override;
    void Update() override;

  private:
    platform::Vec2 AimScreenPoint() const;
    bool _pressed = false;
};

}  // namespace app
