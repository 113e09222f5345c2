#pragma once
// What a scene builder is built with: the options of this run and its random seed. The registry hands
// each builder its own copy, so no builder reads process-wide settings.
#include <cstdint>

#include "app/command_line.h"

namespace app {

struct SceneContext {
    CommandLine options;
    std::uint64_t seed = 0;
};

}  // namespace app
