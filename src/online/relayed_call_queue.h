#pragma once
// The match's received calls, applied strictly in arrival order. A relayed tap waits until this device's
// board has settled (applied on a moving board, it would hit other bubbles than on the sender's board),
// and every call behind it waits with it, so a turn change never overtakes the tap it follows.
#include <deque>
#include <functional>

#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/ref.h"

namespace bubbles {

class RelayedCallQueue : public platform::Component {
  public:
    static inline platform::Ref<RelayedCallQueue> Instance;

    // Whether the board can take a tap now; the tap game's full settled test unless a test sets another.
    std::function<bool()> boardSettled;
    // Raised when the queue finds the board settled, before it applies a call waiting for that.
    platform::Event OnSettledBoard;

    void Awake() override;
    void Update() override;

    // Queues a call; needsSettledBoard holds it (and everything after it) until the board has settled.
    void Push(std::function<void()> call, bool needsSettledBoard);
    // Applies what can be applied now.
    void Drain();
    bool Empty() const { return calls_.empty(); }
    // Drops everything still waiting (the board is being replaced as a whole).
    void Clear() { calls_.clear(); }
    // While held, calls wait in order and none is applied (a device coming back waits for the match state
    // that the calls after it build on); releasing applies what can be applied.
    void Hold(bool held);

  private:
    struct Call {
        std::function<void()> run;
        bool needsSettledBoard;
    };
    std::deque<Call> calls_;
    bool draining_ = false;
    bool held_ = false;
};

// Queues the call on the scene's queue, or runs it at once when the scene has none.
void RunInOrder(std::function<void()> call, bool needsSettledBoard);

}  // namespace bubbles
