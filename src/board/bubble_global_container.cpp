#include "board/bubble_global_container.h"

#include <algorithm>

#include "platform/world.h"

namespace bubbles {

void BubbleGlobalContainer::Awake() {
    if (!Instance.alive()) {
        Instance = this;
    } else {
        platform::Destroy(&gameObject());
    }
    ClearAllLists();
}

void BubbleGlobalContainer::ClearAllLists() {
    AllBubbles.clear();
    SelectedBubbles.clear();
    BubbleLeftGroup.clear();
    BubbleMatrix.clear();
}

std::vector<BubbleRef>& BubbleGlobalContainer::BubbleTopLayer() { return BubbleMatrix.at(0).bubble; }

void BubbleGlobalContainer::RemoveFromLists(const BubbleRef& bubble) {
    for (auto* list : {&AllBubbles, &BubbleLeftGroup, &SelectedBubbles}) {
        auto it = std::find(list->begin(), list->end(), bubble);
        if (it != list->end()) list->erase(it);
    }
}

}  // namespace bubbles
