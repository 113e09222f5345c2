#pragma once
// What a scene builder is built with: the options of this run, its random seed and how often the scene
// was built before in this run. The registry hands each builder its own copy, so no builder reads
// process-wide settings.
#include <cstdint>

#include "app/command_line.h"

namespace app {

struct SceneContext {
    CommandLine options;
    std::uint64_t seed = 0;
    // 0 for the scene's first build in this run, then 1, 2, ...
    int builtBefore = 0;
};

}  // namespace app
