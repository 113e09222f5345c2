/*
 * Renders the game's sounds into clips and looks them up by name. The short effects are made while
 * the catalogue is constructed and kept in one list; the music is held as a deferred clip in a
 * second list, and a background job is queued to make it. Lookups go through the finished clips
 * first, then the deferred ones.
 */
#include "app/art/sound_catalogue.h"

#include "app/art/synth.h"
#include "platform/background_jobs.h"

namespace art {

const SoundCatalogue& SoundCatalogue::Get() {
    static const SoundCatalogue catalogue;
    return catalogue;
}

SoundCatalogue::SoundCatalogue() {
    // Peaks are set per sound so they sit well together: the loop stays under the effects.
    const auto add = [this](const std::string& name, Signal s, float peak) {
        clips_.push_back(std::make_shared<const platform::AudioClip>(ToClip(name, std::move(s), peak)));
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
    // Held by both the catalogue and the queued job, so the object lives until the last of them
    // lets go.
    auto music = std::make_shared<platform::Deferred<platform::AudioClip>>(
        [] { return ToClip("background", SynthMusicLoop(), 0.7f); });
    // The name sits beside the deferred clip, so comparing names does not make Find wait for the
    // music.
    later_.push_back({"background", music});
    // After the first screen: a start never waits for the music.
    platform::BackgroundJobs::PostLater([music] { music->MakeIfUnclaimed(); });
}

platform::AudioClipRef SoundCatalogue::Find(const std::string& name) const {
    for (const auto& clip : clips_)
        if (clip->name == name) return clip;
    for (const Pending& p : later_)
        if (p.name == name) return p.clip->Get();
    return nullptr;
}

std::vector<platform::AudioClipRef> SoundCatalogue::All() const {
    std::vector<platform::AudioClipRef> out = clips_;
    for (const Pending& p : later_) out.push_back(p.clip->Get());
    return out;
}

std::vector<platform::AudioClipRef> SoundCatalogue::Ready() const {
    std::vector<platform::AudioClipRef> out = clips_;
    // A clip for which TryGet gives null is left out, so this list can be shorter than All's.
    for (const Pending& p : later_)
        if (auto clip = p.clip->TryGet()) out.push_back(std::move(clip));
    return out;
}

}  // namespace art
