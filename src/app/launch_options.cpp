/*
 * Holds one copy of the run's options, default-constructed until SetLaunchOptions replaces it.
 */
#include "app/launch_options.h"

namespace app {
namespace {
CommandLine current;
}

const CommandLine& LaunchOptions() { return current; }
void SetLaunchOptions(const CommandLine& options) { current = options; }

}  // namespace app
