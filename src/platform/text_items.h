#pragma once
// Splitting a one-line list such as "0:1=2; 0:2=-1;" into its items.
#include <functional>
#include <string>

namespace platform {

// Calls take(item) for every separator-ended item of text, white space removed and empty items skipped;
// the last item needs no separator. Stops at the first item take refuses (returns false) and returns false
// then.
bool ForEachTextItem(const std::string& text, char separator,
                     const std::function<bool(const std::string& item)>& take);

}  // namespace platform
