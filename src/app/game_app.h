#pragma once
// The bubbles executable: options, services, the first scene and the frame loop.
#include <string>
#include <vector>

namespace app {

// Returns the process exit code: 0, or 2 for bad options or input files.
int RunGame(const std::vector<std::string>& args);

}  // namespace app
