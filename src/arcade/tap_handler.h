#pragma once
// The pointer events of the arcade: one argument, a 3D point (screen or world, as the sender says).
#include "platform/typed_event.h"

namespace arcade {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    constexpr bool operator==(const Vector3&) const = default;
};

using TapHandler = platform::TypedEvent<Vector3>;

}  // namespace arcade
