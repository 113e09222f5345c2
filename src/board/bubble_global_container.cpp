#include "board/bubble_global_container.h"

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

std::vector<BubbleRef>& BubbleGlobalContainer::BubbleTopLayer() { return BubbleMatrix.at(0).bubble; }

}  // namespace bubbles
