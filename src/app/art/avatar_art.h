#pragma once
// Profile pictures: round animal-face avatars and the rank badges.
#include "app/art/canvas.h"

namespace art {

constexpr int kAvatarCount = 5;  // cat, bear, panda, bunny, frog
constexpr int kRankCount = 4;    // bronze, silver, gold, diamond
constexpr int kAvatarPx = 256;   // avatars and badges are both this square

Canvas DrawAvatar(int index);
Canvas DrawRankBadge(int rank);

}  // namespace art
