#pragma once
// The online match's touch input, enabled only during this device's turn: a touch on a settled board is
// sent to both devices as a world point, and each device applies it to its own board when it arrives
// (the sender's own board too, so both apply it in the same order).
#include <cstdint>
#include <deque>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace platform {
class NetworkView;
}

namespace bubbles {

class TapSystemOnline : public platform::Component {
  public:
    void Awake() override;
    void Update() override;

    // pos in screen pixels. Ignored on a moving board, before both boards exist, and while one of this
    // device's taps is still on its way (one tap at a time, so a quick second touch cannot slip a second
    // move in before the turn change).
    void Tap(platform::Vec2 pos);
    // Sends a tap at a world point, under the same conditions as Tap. False when it was not sent.
    bool SendWorldTap(platform::Vec2 world);
    // Remote operation: the point test on this board; a miss deselects (TapSomeWere).
    void TryTapBubble(float posX, float posY);
    // True while none of this device's taps is on its way and nothing received waits.
    bool Idle() const;
    // Milliseconds from sending this device's last tap to the server's echo of it, in whole frames as the
    // game saw them (rounded to the millisecond); -1 before any.
    double LastRoundTripMs() const { return lastRoundTripMs_; }

  private:
    platform::Ref<platform::NetworkView> view_;
    int tapsInFlight_ = 0;
    std::deque<std::uint64_t> sentAt_;  // the frame each tap in flight was sent in
    double lastRoundTripMs_ = -1.0;
};

}  // namespace bubbles
