#pragma once
// The scene's list controller: takes a finally destroyed bubble out of every shared list, and finds the
// bubbles that have lost their hold on the top row (the gun game drops them).
#include <map>
#include <vector>

#include "board/bubble_behaviour.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace bubbles {

// Marks of the floating-group search.
enum class CheckStatus : std::int32_t { Checked = 0, UnChecked = 1 };

class BubbleGlobalContainerController : public platform::Component {
  public:
    static inline platform::Ref<BubbleGlobalContainerController> instance;

    // The container's own lists (shared, not copies), taken when the scene starts.
    std::vector<BubbleRef>* AllBubbles = nullptr;
    std::vector<BubbleRef>* BubbleLeftGroup = nullptr;
    std::vector<BubbleRef> BubbleTopLayer;
    std::vector<BubbleRef>* _selectedBubbles = nullptr;
    std::map<BubbleBehaviour*, CheckStatus> _bubbleFreeGroup;
    std::vector<std::vector<BubbleRef>*> allLists;

    void Awake() override;
    void Start() override;

    void FindFreeGroupBubbles(std::vector<BubbleRef>* selectedBubbles);
    platform::Routine FindFreeGroupBubblesNextFrame(std::vector<BubbleRef>* selectedBubbles);
    // Schedules every bubble without a path to row 0 (not through the selection) for removal without
    // score in 0.3 s; returns how many, the selected ones not counted.
    int CheckBubbleFreeGroup(std::vector<BubbleRef>* selectedBubbles);
    void CheckNearBubbles(const BubbleRef& bubbleForCheck);
    // Final destruction: the first occurrence of bubble leaves each list.
    void RemoveBubbleAllLists(const BubbleRef& bubble);

    // Bubbles the last search dropped (the selected ones not counted).
    int LastDropped() const { return lastDropped_; }
    // Bubbles scheduled to drop and not yet gone.
    int DropsPending() const;

  private:
    bool IsSelected(const BubbleBehaviour* b) const;
    bool Bind();
    int lastDropped_ = 0;
    std::vector<BubbleRef> dropping_;
};

}  // namespace bubbles
