#pragma once
// The options of a run started from a web address: "?scene=TapGame&seed=3&print-state=1" is the command
// line "--scene=TapGame --seed=3 --print-state". A flag is on with "1", "true" or nothing, and left out
// with "0" or "false". A provider's answer to a sign-in (code, state, error, ...) is no option.
#include <string>
#include <string_view>
#include <vector>

namespace app {

std::vector<std::string> ArgsFromQuery(std::string_view query);

}  // namespace app
