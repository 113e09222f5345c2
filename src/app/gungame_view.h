#pragma once
// What the gun game shows and plays around its rules: the next bubble beside the launcher, the danger
// line that warms up as the board comes down, and the sounds of throws, landings, pops, drops and the
// descent.
#include "platform/game_object.h"
#include "platform/image.h"
#include "platform/ref.h"

namespace bubbles {
class BubbleGameProgress;
class BubbleGunController;
class ThrowBallSystem;
class ThrowBubbleCreator;
}  // namespace bubbles
namespace platform {
class SpriteRenderer;
}
namespace shell {
class SoundsPlay;
}

namespace app {

// Shows the picture of the launcher's next bubble.
class NextBubbleView : public platform::Component {
  public:
    platform::Ref<bubbles::ThrowBubbleCreator> launcher;
    platform::Ref<platform::SpriteRenderer> picture;
    void Update() override;

  private:
    int shown_ = -2;
};

// Pulses the danger line faster and redder the fewer free rows are left above the bottom row.
class DangerLineView : public platform::Component {
  public:
    platform::Ref<platform::SpriteRenderer> line;
    void Update() override;

  private:
    float time_ = 0.0f;
};

// Plays the gun game's sounds from what its components report.
class ScorePopups;

// Shows the points of every popping throw rising from where it landed.
class GunScoreFeed : public platform::Component {
  public:
    platform::Ref<bubbles::BubbleGunController> gun;
    platform::Ref<ScorePopups> popups;
    void Update() override;

  private:
    int landings_ = 0;
};

class GunGameSounds : public platform::Component {
  public:
    platform::Ref<shell::SoundsPlay> sounds;
    platform::Ref<bubbles::ThrowBallSystem> thrower;
    platform::Ref<bubbles::BubbleGunController> gun;
    platform::Ref<bubbles::BubbleGameProgress> progress;
    void Update() override;

  private:
    int throws_ = 0;
    int landings_ = 0;
    int steps_ = 0;
};

}  // namespace app
