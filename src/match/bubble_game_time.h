#pragma once
// The match clock: counts the chosen match length down once a second and ends the match at zero.
#include <optional>
#include <string>

#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/ui/ui_text.h"

namespace bubbles {

class BubbleGameTime : public platform::Component {
  public:
    bool IsUnlimitTime = false;
    // Where the time left is printed; may be absent (headless runs read ShownText).
    platform::Ref<platform::UIText> TimeOutPut;
    // Seconds left.
    float _timeGame = 60.0f;
    // A match length that no stored setting changes (the daily board's).
    std::optional<float> fixedLength;

    void Start() override;

    // Starts the countdown (its first pass runs at once), or hides the time for an unlimited match.
    void Init();
    // Applies the stored match length ("bubbleTime" 0, 1, 2 or absent: 60, 120, 300, 60 s).
    void GetGameTime();
    // Shows the time as minutes:seconds, e.g. 1:59.
    void PrintCurrentTime(float time);
    void StopTime();
    void ContinueTime();
    platform::Routine StartGameTime();

    const std::string& ShownText() const { return shownText_; }
    bool TimeShown() const { return timeShown_; }

  private:
    std::string shownText_;
    bool timeShown_ = true;
    platform::Subscription endGame_;
};

}  // namespace bubbles
