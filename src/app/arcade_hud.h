#pragma once
// The arcade HUD's moving parts: the bar that fills up to the next descent (and shakes the view when it
// comes), and the "+N" labels of a shot's worth where it landed.
#include <string>
#include <vector>

#include "app/end_window_verdict.h"
#include "platform/game_object.h"
#include "platform/image.h"
#include "platform/line_renderer.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/sprite_renderer.h"
#include "platform/ui/ui_image.h"

namespace arcade {
class Bubble;
class GameField;
class GameController;
struct Point;
}  // namespace arcade

namespace shell {
class EasyTranslator;
}

namespace app {

class ScorePopups;

// A short vertical shake of the object it sits on (the camera), fading out.
class CameraShake : public platform::Component {
  public:
    void Start() override;
    void Update() override;
    // A stronger or longer shake replaces a weaker one still running.
    void Shake(float seconds, float amplitudeWorld);

  private:
    platform::Vec2 rest_{};
    float leftSec_ = 0.0f;
    float totalSec_ = 1.0f;
    float amplitude_ = 0.0f;
};

class DescentMeter : public platform::Component {
  public:
    platform::Ref<arcade::GameController> controller;
    // A filled image: its share shows the time to the next descent.
    platform::Ref<platform::UIImage> fillImage;
    platform::Ref<CameraShake> shake;

    void Update() override;

  private:
    float lastProgress_ = 0.0f;
};

// A bomb's blast: a burst over the whole square it clears, and a jolt of the view.
class BlastFx : public platform::Component {
  public:
    platform::Ref<arcade::GameField> field;
    platform::Ref<CameraShake> shake;
    std::vector<platform::SpriteRef> frames;
    float sizeWorld = 1.8f;

    void Start() override;
    void OnDestroy() override;
    void OnAddBubble(arcade::Bubble* sender, arcade::Point position);

  private:
    platform::Routine Play(platform::Ref<platform::GameObject> burst);
    bool subscribed_ = false;
};

// The how-to line over the field: shown until the first shot, then it fades away.
class AimHint : public platform::Component {
  public:
    platform::Ref<arcade::GameController> controller;

    void Update() override;

  private:
    bool fading_ = false;
    float alpha_ = 1.0f;
};

// Swells the text it sits on for a moment whenever its text changes (the score going up).
class TextPulse : public platform::Component {
  public:
    float peakScale = 1.3f;
    float pulseSec = 0.3f;

    void Update() override;

  private:
    std::string last_;
    float leftSec_ = 0.0f;
};

// A faint ring on the cell the aimed shot would settle in, at the end of the preview line.
class LandingMarker : public platform::Component {
  public:
    platform::Ref<arcade::GameController> controller;
    platform::Ref<platform::LineRenderer> line;
    platform::Ref<platform::SpriteRenderer> ring;
    float probeRadius = 0.18f;

    void Update() override;
};

// The end window's praise line, picked by the arcade score when the match ends.
class ArcadePraise : public platform::Component {
  public:
    platform::Ref<arcade::GameController> controller;
    platform::Ref<shell::EasyTranslator> praise;
    std::vector<PraiseLine> lines;

    void Start() override;
    void OnDestroy() override;
    void OnEndGame();

  private:
    bool subscribed_ = false;
};

class ShotPopups : public platform::Component {
  public:
    platform::Ref<arcade::GameController> controller;
    platform::Ref<ScorePopups> popups;

    void Start() override;
    void OnDestroy() override;
    void OnStopMove(arcade::Bubble* sender, arcade::Point position);

  private:
    int scoreBefore_ = 0;
    bool subscribed_ = false;
};

}  // namespace app
