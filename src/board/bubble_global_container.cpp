/*
 * Claims the scene's single container and empties its lists; reading the top row throws when the
 * matrix has no rows.
 */
#include "board/bubble_global_container.h"

#include "platform/singleton.h"
#include "platform/world.h"

namespace bubbles {

void BubbleGlobalContainer::Awake() {
    platform::ClaimSingleton(Instance, this, platform::DuplicateRemoval::Object);
    ClearAllLists();
}

std::vector<BubbleRef>& BubbleGlobalContainer::BubbleTopLayer() { return BubbleMatrix.at(0).bubble; }

}  // namespace bubbles
