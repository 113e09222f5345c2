#pragma once
// The arcade HUD's moving parts: the bar that fills up to the next descent (and shakes the view when it
// comes), and the "+N" labels of a shot's worth where it landed.
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/ui/ui_image.h"

namespace arcade {
class Bubble;
class GameController;
struct Point;
}  // namespace arcade

namespace app {

class ScorePopups;

class DescentMeter : public platform::Component {
  public:
    platform::Ref<arcade::GameController> controller;
    // A filled image: its share shows the time to the next descent.
    platform::Ref<platform::UIImage> fillImage;
    platform::Ref<platform::GameObject> camera;

    void Start() override;
    void Update() override;

  private:
    float _lastProgress = 0.0f;
    float _shakeLeftSec = 0.0f;
    platform::Vec2 _cameraRest{};
};

// The how-to line over the field: shown until the first shot, then it fades away.
class AimHint : public platform::Component {
  public:
    platform::Ref<arcade::GameController> controller;

    void Update() override;

  private:
    bool _fading = false;
    float _alpha = 1.0f;
};

class ShotPopups : public platform::Component {
  public:
    platform::Ref<arcade::GameController> controller;
    platform::Ref<ScorePopups> popups;

    void Start() override;
    void OnDestroy() override;
    void OnStopMove(arcade::Bubble* sender, arcade::Point position);

  private:
    int _scoreBefore = 0;
    bool _subscribed = false;
};

}  // namespace app
