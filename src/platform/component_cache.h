#pragma once
// GetComponent<T> of one object, remembered between calls. Components are only ever appended to an
// object, so the first live T found stays its first until that one is destroyed, and an object found
// without one has none until a component is added to it; only then is the search made again.
#include <cstdint>

#include "platform/game_object.h"
#include "platform/ref.h"

namespace platform {

template <class T>
class ComponentCache {
  public:
    T* Of(const GameObject& object) const {
        if (T* c = found_.get(); c && !c->IsDestroyed() && &c->gameObject() == &object) return c;
        if (!found_.WasSet() && searched_ == &object && added_ == object.componentsAdded()) return nullptr;
        T* c = object.GetComponent<T>();
        found_ = Ref<T>(c);
        searched_ = &object;
        added_ = object.componentsAdded();
        return c;
    }

  private:
    mutable Ref<T> found_;
    mutable const GameObject* searched_ = nullptr;
    mutable std::uint64_t added_ = 0;
};

}  // namespace platform
