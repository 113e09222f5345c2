#include "app/art/sound_catalogue.h"

#include <memory>

#include "app/art/synth.h"

namespace art {

const SoundCatalogue& SoundCatalogue::Get() {
    static const SoundCatalogue catalogue;
    return catalogue;
}

SoundCatalogue::SoundCatalogue() {
    // Peaks are set per sound so they sit well together: the loop stays under the effects.
    const auto add = [this](const std::string& name, Signal s, float peak) {
        auto clip = std::make_shared<const platform::AudioClip>(ToClip(name, std::move(s), peak));
        clips_.push_back(clip);
        byName_[name] = clip;
    };
    add("boom1", SynthPop(), 0.85f);
    add("bomb", SynthExplosion(), 0.9f);
    add("bombFire", SynthFuse(), 0.6f);
    add("buttonPress", SynthClick(), 0.6f);
    add("shoot", SynthShoot(), 0.55f);
    add("land", SynthLand(), 0.6f);
    add("drop", SynthDrop(), 0.6f);
    add("descent", SynthRumble(), 0.75f);
    add("tapRefused", SynthBonk(), 0.5f);
    add("background", SynthMusicLoop(), 0.7f);
}

platform::AudioClipRef SoundCatalogue::Find(const std::string& name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

std::vector<platform::AudioClipRef> SoundCatalogue::All() const { return clips_; }

}  // namespace art
