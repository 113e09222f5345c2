#pragma once
// Every sound the game plays, synthesised on first use (44.1 kHz mono 16-bit). Names:
//   boom1 (bubble pop), bomb (explosion), bombFire (fuse), buttonPress (UI click),
//   background (16 s music loop, seamless when played looped).
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio_clip.h"

namespace art {

class SoundCatalogue {
  public:
    // Built on the first call; not thread-safe.
    static const SoundCatalogue& Get();

    platform::AudioClipRef Find(const std::string& name) const;  // nullptr when absent
    std::vector<platform::AudioClipRef> All() const;             // in the order listed above

  private:
    SoundCatalogue();

    std::vector<platform::AudioClipRef> clips_;
    std::unordered_map<std::string, platform::AudioClipRef> byName_;
};

}  // namespace art
