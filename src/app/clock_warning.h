#pragma once
// The last seconds of a timed match: the time turns red and beats once a second, so the end never
// comes as a surprise.
#include "platform/game_object.h"
#include "platform/ref.h"

namespace bubbles {
class BubbleGameTime;
}

namespace app {

class ClockWarning : public platform::Component {
  public:
    platform::Ref<bubbles::BubbleGameTime> clock;
    float warnBelowSec = 10.0f;

    void Update() override;

  private:
    bool warning_ = false;
};

}  // namespace app
