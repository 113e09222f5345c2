#pragma once
// Every sound the game plays, synthesised in code (44.1 kHz mono 16-bit). Names:
//   boom1 (bubble pop), bomb (explosion), bombFire (fuse), buttonPress (UI click), tapRefused (a tap
//   that does nothing),
//   background (16 s music loop, seamless when played looped).
// The short effects are made with the catalogue; the music loop, which takes longer, is made by a
// background worker and waited for only by callers that ask for it before it is ready.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_clip.h"
#include "platform/deferred.h"

namespace art {

class SoundCatalogue {
  public:
    // Built on the first call; frame loop only.
    static const SoundCatalogue& Get();

    // Waits for a clip still being made. nullptr when absent.
    platform::AudioClipRef Find(const std::string& name) const;
    // In the order listed above; waits for the clips still being made.
    std::vector<platform::AudioClipRef> All() const;
    // The clips made already, in the order listed above.
    std::vector<platform::AudioClipRef> Ready() const;

    struct Pending {
        std::string name;
        std::shared_ptr<platform::Deferred<platform::AudioClip>> clip;
    };
    // The clips still being made when the catalogue was built (their names, and where they come from).
    const std::vector<Pending>& Later() const { return later_; }

  private:
    SoundCatalogue();

    std::vector<platform::AudioClipRef> clips_;
    std::vector<Pending> later_;
};

}  // namespace art
