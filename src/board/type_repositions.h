#pragma once
#include <cstdint>

namespace bubbles {

// How the bubbles of one resolution step start moving: All at once, or one by one (Rows) in the row or
// column ordering of the step.
enum class TypeRepositions : std::int32_t { All = 0, Rows = 1 };

}  // namespace bubbles
