#pragma once
// Pops the selected group at the end of the frame, and every bubble when the match ends.
#include "board/bubble_behaviour.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace bubbles {

class BubbleGlobalContainer;

class BubbleDestroyer : public platform::Component {
  public:
    static inline platform::Ref<BubbleDestroyer> Instance;

    platform::Ref<BubbleGlobalContainer> _container;

    void Awake() override;
    void Start() override;

    // Schedules the pop of the current selection (end of this frame).
    void DestroySelectedBubbles();
    platform::Routine DestroySelectedBubblesNextFrame();
    // OnEndGame: every bubble plays its pop; then stops listening.
    void DestroyAllBubbles();
    // Pops bubble after 0.3 s.
    platform::Routine DestroyAfterOneSecond(BubbleRef bubble);
    void BubbleChecker(const BubbleRef& bubble);

  private:
    platform::Subscription endGame_;
};

}  // namespace bubbles
