#pragma once
// The aim: raw pointer events turned into world points that never lie flatter than _minSin above the
// launcher (a release below the launcher still shoots upwards).
#include "arcade/i_controller.h"
#include "arcade/input_system.h"
#include "arcade/tap_handler.h"
#include "platform/math.h"

namespace arcade {

class NormalizedInputSystem : public IController {
  public:
    TapHandler TapDown;
    TapHandler Tap;
    TapHandler TapUp;

    // inputSystem must outlive this object; startPos is the launcher in world units.
    NormalizedInputSystem(InputSystem& inputSystem, float minSin, platform::Vec2 startPos)
        : _minSin(minSin), _inputSystem(inputSystem), _startPos(startPos) {}

    void Activate() override;
    void Deactivate() override;
    // Screen point to the aimed world point.
    platform::Vec2 CheckTap(platform::Vec2 pos) const;
    // The same limit for a point already in world units.
    platform::Vec2 CheckWorldPoint(platform::Vec2 w) const;

    void TapUpInputSystem(Vector3 tap);
    void TapInputSystem(Vector3 tap);
    void TapDownInputSystem(Vector3 tap);

  private:
    void Forward(const TapHandler& normalised, Vector3 tap) const;

    float _minSin = 0.2f;
    InputSystem& _inputSystem;
    platform::Vec2 _startPos;
};

}  // namespace arcade
