#pragma once
// Marks of the floating check: reached from row 0 or not (yet).
#include <cstdint>

namespace arcade {

enum class CheckStatus : std::int32_t { Uncheck = 0, Available = 1 };

}  // namespace arcade
