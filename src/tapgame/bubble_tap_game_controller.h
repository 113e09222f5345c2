#pragma once
// The tap game's two-tap rule: a first tap selects the group under it, a tap on the selection pops it, and
// the pop is resolved on the matrix once the first popped bubble's animation has ended.
#include "board/bubble_behaviour.h"
#include "board/type_move_group.h"
#include "board/type_repositions.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace bubbles {

// The pop events' type: a callback without arguments or result.
using DestroyEvent = platform::Event;

class BubbleTapGameController : public platform::Component {
  public:
    static inline platform::Ref<BubbleTapGameController> instance;

    ::bubbles::TypeMoveGroup TypeMoveGroup = ::bubbles::TypeMoveGroup::Upper;
    ::bubbles::TypeRepositions TypeRepositions = ::bubbles::TypeRepositions::All;
    // Raised on every popping tap, this one first; SelectedBubbles holds the group being popped.
    DestroyEvent OnAddScore;
    // Raised second on every popping tap.
    DestroyEvent OnDestroy;
    // Raised when a tap on a bubble selected nothing (its group is below the minimum); LastRefusedTap holds
    // that bubble while it is raised, so the player can be told the tap was read.
    platform::Event OnRefusedTap;
    BubbleRef LastRefusedTap;
    // Replaced by the settings' NeedSelectBubble when the scene starts.
    int minCountInGroup = 2;
    // True from a popping tap until its resolution has started; taps are ignored meanwhile.
    bool _isWaiting = false;

    void Awake() override;
    void Start() override;

    // Selects bubble's group, or pops the selection when bubble belongs to it.
    void TapBubble(const BubbleRef& bubble);
    // A tap that hit no bubble.
    void TapSomeWere();
    // Clears the selection, only on a settled board.
    void DeselectAll();
    platform::Routine Reposition();
};

}  // namespace bubbles
