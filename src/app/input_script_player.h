#pragma once
// Plays an input script into the engine's input, each event in the first frame whose game time has
// reached it. Register it before the input system so the events are seen in that same frame.
#include <cstddef>

#include "app/input_script.h"
#include "platform/world.h"

namespace app {

class InputScriptPlayer : public platform::WorldSystem {
  public:
    explicit InputScriptPlayer(InputScript script) : script_(std::move(script)) {}
    void PollInput() override;
    bool Finished() const { return next_ >= script_.events.size(); }

  private:
    InputScript script_;
    std::size_t next_ = 0;
};

}  // namespace app
