#pragma once
#include <cstdint>

namespace bubbles {

// How a pop is resolved: Upper only lets bubbles fall; Left also closes empty columns towards the side of
// the highest column index.
enum class TypeMoveGroup : std::int32_t { Upper = 0, Left = 1 };

}  // namespace bubbles
