#pragma once
// Small helpers shared by the draw code.
#include <cstdint>

#include "platform/math.h"

namespace platform {

// 0..1 to 0..255, rounded.
inline std::uint8_t ColorByte(float v) { return static_cast<std::uint8_t>(Clamp01(v) * 255.0f + 0.5f); }

inline Color MultiplyColor(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace platform
