#pragma once
// The waiting screen's clock: the seconds spent waiting, as m:ss.
#include <string>

#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace platform {
class UIText;
}

namespace bubbles {

class LauncherTimer : public platform::Component {
  public:
    platform::Ref<platform::UIText> textTime;
    float CurrentTime = 0.0f;

    void Start() override;
    platform::Routine StartTimerSec();
    void PrintCurrentTime(float time);
    void StopTimer();
    // t / 60 ":" t mod 60 on two digits, t the whole seconds of time.
    static std::string FormatTime(float time);

  private:
    platform::RoutineId routine_{};
    bool running_ = false;
};

}  // namespace bubbles
