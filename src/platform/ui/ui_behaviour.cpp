#include "platform/ui/ui_behaviour.h"

#include "platform/ui/ui_rect.h"

namespace platform {

void UIBehaviour::Awake() {
    if (!gameObject().GetComponent<UIRect>()) gameObject().AddComponent<UIRect>();
}

UIRect* UIBehaviour::rect() const {
    if (!_rect) _rect = Ref<UIRect>(gameObject().GetComponent<UIRect>());
    return _rect.get();
}

}  // namespace platform
