#pragma once
// Online match settings from assets/online.json.
#include <string>

namespace bubbles {

struct OnlineConfig {
    float waitingTime = 20.0f;
    int notFoundMin = 30;
    int notFoundMax = 40;
    float joinAiSec = 25.0f;
    float opponentGoneWaitSec = 3.0f;
    float boardWaitSec = 6.0f;
};

// False with a message for a missing file or values out of range; out is left as it was then.
bool ReadOnlineConfig(const std::string& path, OnlineConfig& out, std::string& error);
// The game's own file; built-in values (with an error line) when it cannot be read.
OnlineConfig LoadOnlineConfig();

}  // namespace bubbles
