/*
 * Cuts a string at a separator and hands each piece to a callback, which can stop the walk.
 */
#include "platform/text_items.h"

#include <cctype>

namespace platform {

bool ForEachTextItem(const std::string& text, char separator,
                     const std::function<bool(const std::string& item)>& take) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(separator, pos);
        if (end == std::string::npos) end = text.size();
        std::string item = text.substr(pos, end - pos);
        pos = end + 1;
        // Removes inner white space too, so "1 2" arrives as "12".
        std::erase_if(item, [](unsigned char c) { return std::isspace(c) != 0; });
        if (item.empty()) continue;
        if (!take(item)) return false;
    }
    return true;
}

}  // namespace platform
