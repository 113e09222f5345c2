#pragma once
// Plays an input script into the engine's input, in order: each event in the first frame whose run time
// has reached it and whose predecessors are done. A caption tap waits until its button is on screen;
// when none appears within kCaptionWaitSec the run stops with a failure. Register it before the input
// system so the events are seen in that same frame.
#include <cstddef>
#include <string>

#include "app/input_script.h"
#include "platform/world.h"

namespace app {

class InputScriptPlayer : public platform::WorldSystem {
  public:
    static constexpr float kCaptionWaitSec = 10.0f;

    explicit InputScriptPlayer(InputScript script) : script_(std::move(script)) {}
    void PollInput() override;
    bool Finished() const { return next_ >= script_.events.size(); }
    // Set when a caption tap found no button: one line naming it and what was visible.
    const std::string& failure() const { return failure_; }

  private:
    // True when the caption tap is done (tapped, or given up with a failure).
    bool TryCaption(const PointerEvent& e);
    // True when the text is typed (or given up with a failure).
    bool TryType(const PointerEvent& e);
    void GiveUp(const std::string& what);

    InputScript script_;
    std::size_t next_ = 0;
    float waitSince_ = -1.0f;
    // The match seen in the previous poll: a button is tapped once it has stayed for two frames, so a
    // scene's first frame, before its menu has hidden the windows it does not show, is not tapped into.
    const void* lastMatch_ = nullptr;
    platform::Vec2 lastCenter_{};
    std::string failure_;
    int framesSinceTap_ = 2;  // polls since the last caption tap
};

}  // namespace app
