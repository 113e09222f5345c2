#pragma once
// Plays an online match's recorded traffic in the room service's place: each frame the service takes the
// events recorded for it, and what the game sends goes nowhere. Each send is compared with the
// recording's, and the first that differs is logged as an error: the match has left the course it was
// recorded on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "match/replay/replay_room.h"

namespace bubbles {

class ReplayRoomPlayer : public platform::RoomTrafficSource {
  public:
    // lastFrame: the match's last; what is sent after the recorded sends from then on is not compared
    // (the recording ended with the match's last line).
    ReplayRoomPlayer(std::vector<ReplayMessage> messages, std::vector<ReplaySend> sent,
                     std::uint64_t lastFrame);
    // Frames count from the frame after this call (the scene's build).
    void Begin();

    std::deque<platform::RoomLinkEvent> Take() override;
    void Sent(const platform::RoomSend& send) override;

    // Comparing costs one small JSON text a send, so every build does it.
    bool checkSends = true;
    // The first send that was not the recording's, as "frame N: sent X, recorded Y"; empty while none.
    const std::string& Divergence() const { return divergence_; }
    bool Done() const { return next_ >= messages_.size(); }

  private:
    std::uint64_t FrameNow() const;

    std::vector<ReplayMessage> messages_;
    std::vector<ReplaySend> sent_;
    std::size_t next_ = 0;
    std::size_t nextSent_ = 0;
    std::uint64_t lastFrame_ = 0;
    std::uint64_t baseFrame_ = 0;
    bool started_ = false;
    std::string divergence_;
};

}  // namespace bubbles
