#pragma once
// A service that a higher layer hands to a lower one: the lower layer names the interface it needs, the
// component above that implements it provides it when it claims its scene, and the service is there for
// as long as that component lives.
#include "platform/game_object.h"
#include "platform/ref.h"

namespace platform {

template <class T>
class Provided {
  public:
    void Provide(Component& owner, T& service) {
        owner_ = &owner;
        service_ = &service;
    }
    // The service, or nullptr once its owner is gone (or before anyone provided it).
    T* get() const { return owner_.alive() ? service_ : nullptr; }

  private:
    Ref<Component> owner_;
    T* service_ = nullptr;
};

}  // namespace platform
