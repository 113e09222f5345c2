#pragma once
// Creation serials: one increasing count for every kind of thing that is ordered by when it was made
// (cameras, renderables, canvases, colliders). Values only ever compare within a kind.
#include <cstdint>

namespace platform {

inline std::uint64_t NextSerial() {
    static std::uint64_t next = 1;
    return next++;
}

}  // namespace platform
