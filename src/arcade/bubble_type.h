#pragma once
// The arcade bubble kinds; compared for equality only ("Star" is the fifth kind with its own picture).
#include <cstdint>

namespace arcade {

enum class BubbleType : std::int32_t { Blue = 0, Green = 1, Pink = 2, Red = 3, Star = 4, Yellow = 5 };

constexpr int kBubbleTypeCount = 6;

}  // namespace arcade
