/*
 * Queues recorded events through a cursor that moves forward, catching up on frames already
 * passed; before Begin it does nothing.
 */
#include "match/replay/replay_input_player.h"

#include "platform/input.h"

namespace bubbles {

void ReplayInputPlayer::PollInput() {
    if (!started_) return;
    const std::uint64_t frame = platform::World::Get().frame() - baseFrame_;
    while (next_ < input_.size() && input_[next_].frame <= frame)
        platform::Input::Queue(input_[next_++].event);
}

}  // namespace bubbles
