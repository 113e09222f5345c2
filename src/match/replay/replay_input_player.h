#pragma once
// Plays a replay's input back: before the input pass of each of the scene's frames it queues the events
// recorded for that frame, as they were queued then. Register it before the input system.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "match/replay/replay_file.h"
#include "platform/world.h"

namespace bubbles {

class ReplayInputPlayer : public platform::WorldSystem {
  public:
    explicit ReplayInputPlayer(std::vector<ReplayInput> input) : input_(std::move(input)) {}
    // Frames count from the frame after this call (the scene's build).
    void Begin() {
        baseFrame_ = platform::World::Get().frame();
        started_ = true;
    }
    void PollInput() override;
    bool Done() const { return next_ >= input_.size(); }

  private:
    std::vector<ReplayInput> input_;
    std::size_t next_ = 0;
    std::uint64_t baseFrame_ = 0;
    bool started_ = false;
};

}  // namespace bubbles
