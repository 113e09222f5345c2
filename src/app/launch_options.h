#pragma once
// What the command line asked of this run, for the scene builders that read it.
#include "app/command_line.h"

namespace app {

// The options of the current run; defaults when the game was started without flags.
const CommandLine& LaunchOptions();
void SetLaunchOptions(const CommandLine& options);

}  // namespace app
