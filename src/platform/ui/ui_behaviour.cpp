/*
 * Gives a UI component its UIRect, adding one on waking if needed and caching the lookup in a Ref.
 */
#include "platform/ui/ui_behaviour.h"

#include "platform/ui/ui_rect.h"

namespace platform {

void UIBehaviour::Awake() {
    if (!gameObject().GetComponent<UIRect>()) gameObject().AddComponent<UIRect>();
}

UIRect* UIBehaviour::rect() const {
    if (!rect_) rect_ = Ref<UIRect>(gameObject().GetComponent<UIRect>());
    return rect_.get();
}

}  // namespace platform
