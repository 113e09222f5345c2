#pragma once
// A named mono 16-bit sound, as the synthesiser makes it and the mixer plays it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<std::int16_t> samples;  // mono
    float LengthSec() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f;
    }
    // Backend-side cache slot (the mixer's chunk).
    mutable std::shared_ptr<void> backendCache;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace platform
