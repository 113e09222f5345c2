#pragma once
// The tap board's motion starter: sets batches of bubbles moving to the cells the rules assigned, all at
// once or one by one, and drops new bubbles into their columns.
#include <vector>

#include "board/bubble_behaviour.h"
#include "board/type_repositions.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace bubbles {

class BubbleMoverDownSystem;

class BubbleTapGameMovier : public platform::Component {
  public:
    static inline platform::Ref<BubbleTapGameMovier> Instance;

    // False once the match has ended: no new motion starts.
    bool _isPlaying = false;

    void Awake() override;
    void Start() override;
    // OnEndGame handler.
    void EndGame();

    void AddBubblesMoveBehaviourMatrix(std::vector<BubbleRef> bubbles, std::vector<platform::Vec2> positions);
    void AddBubblesMoveBehaviourRowsMatrix(std::vector<BubbleRef> bubbles,
                                           std::vector<platform::Vec2> positions);
    void AddBubblesMoveBehaviourColumnsMatrix(std::vector<BubbleRef> bubbles,
                                              std::vector<platform::Vec2> positions);
    // Places the new bubble in the lowest free cell of its column, then moves it there.
    void AddBubbleMoveBehaviourNewBubble(const BubbleRef& bubble);
    // Sets the bubble's mover from the motion preset and sends it to position.
    void Reposition(const BubbleRef& bubble, platform::Vec2 position);

    platform::Routine AddBubblesMoveBehaviourSimple(std::vector<BubbleRef> bubbles,
                                                    std::vector<platform::Vec2> positions);
    platform::Routine AddBubblesMoveBehaviourRows(std::vector<BubbleRef> bubbles,
                                                  std::vector<platform::Vec2> positions);
    platform::Routine AddBubblesMoveBehaviourColumns(std::vector<BubbleRef> bubbles,
                                                     std::vector<platform::Vec2> positions);
    platform::Routine AddBubbleMoveBehaviourSingle(BubbleRef bubble);

    // Hands one resolution step's moves to the scene's starter (all at once, or staggered in row or column
    // ordering). Without a starter the decided moves are given back, so the board can still settle.
    static void StartMotion(const std::vector<BubbleRef>& bubbles, const std::vector<platform::Vec2>& targets,
                            TypeRepositions type, bool columnOrdering);

    static constexpr float kStepSec = 0.02f;

  private:
    platform::Subscription endGame_;

    static BubbleMoverDownSystem& MoverOf(BubbleBehaviour& bubble);
    platform::Routine Staggered(std::vector<BubbleRef> bubbles, std::vector<platform::Vec2> positions,
                                bool columns);
};

}  // namespace bubbles
