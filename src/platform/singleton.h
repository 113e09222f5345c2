#pragma once
// The claim of a scene-wide single component: the first one to wake becomes the instance; a later one
// removes itself, either only the component or its whole scene object, as each kind asks.
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/world.h"

namespace platform {

enum class DuplicateRemoval { Component, Object };

// True when self became the instance; false when another one is alive and self is being removed.
template <class T>
bool ClaimSingleton(Ref<T>& instance, T* self, DuplicateRemoval removal) {
    if (instance.alive()) {
        if (removal == DuplicateRemoval::Object)
            Destroy(&self->gameObject());
        else
            Destroy(self);
        return false;
    }
    instance = self;
    return true;
}

}  // namespace platform
