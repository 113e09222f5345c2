#pragma once
// What one throw did, as the gun game reports it once its pops and drops are done.
#include <cstdint>
#include <string>

#include "platform/math.h"

namespace bubbles {

struct GunLanding {
    int serial = 0;                  // 1 for the first throw of the scene
    platform::Vec2Int cell{-1, -1};  // where the bubble now sits
    int kind = -1;
    bool viaTop = false;               // pinned by the top border instead of snapped to a bubble
    platform::Vec2 rest{};             // the point it was snapped or pinned from
    platform::Vec2Int mapped{-1, -1};  // the cell the refresh found the bubble itself in
    std::string before;                // the board as the snap saw it
    int popped = 0;                    // bubbles of the popped group, the thrown one included
    int dropped = 0;                   // bubbles cut off and removed without score
    bool outside = false;              // the snap fell outside the board (the match ended)
    std::uint64_t frame = 0;           // the world frame its contact (or its entry into the ceiling) began
};

}  // namespace bubbles
