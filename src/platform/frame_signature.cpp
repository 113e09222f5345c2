#include "platform/frame_signature.h"

#include <algorithm>

namespace platform {

void FrameSignature::Add(std::string_view s) {
    // The length first, so "ab" + "c" and "a" + "bc" differ.
    Add(static_cast<std::uint64_t>(s.size()));
    for (std::size_t i = 0; i < s.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, s.data() + i, std::min<std::size_t>(8, s.size() - i));
        words_.push_back(word);
    }
}

}  // namespace platform
