/*
 * Looks up clips by name or index and hands them to the mixer as one-off effects or as the
 * background track. Clips still being made wait in _coming, where Update polls them and moves
 * finished ones into the catalogue. A background request for such a clip is held in
 * _wantedBackground and honoured on arrival.
 */
#include "sound/sounds_manager.h"

#include "platform/log.h"
#include "platform/world.h"

namespace shell {

using platform::AudioClipRef;

void SoundsManager::Awake() {
    platform::World::Get().DontDestroyOnLoad(&gameObject());
    auto* mixer = GetComponent<SoundsMixer>();
    if (!mixer) mixer = &gameObject().AddComponent<SoundsMixer>();
    _soundsMixer = platform::Ref<SoundsMixer>(mixer);
}

void SoundsManager::AddSound(AudioClipRef clip) { _sounds.push_back(std::move(clip)); }

void SoundsManager::SetSounds(std::vector<AudioClipRef> clips) { _sounds = std::move(clips); }

void SoundsManager::AddSoundWhenReady(std::string nameClip, std::function<AudioClipRef()> poll) {
    if (!poll) return;
    _coming.push_back({std::move(nameClip), std::move(poll)});
}

void SoundsManager::Update() {
    if (_coming.empty()) return;
    // The index advances only past clips that are not ready. Erasing shifts the rest down: if the
    // entry at 1 is taken out of three, the old entry 2 is now at 1 and is polled next.
    for (size_t i = 0; i < _coming.size();) {
        AudioClipRef clip = _coming[i].poll();
        if (!clip) {
            ++i;
            continue;
        }
        // Copied because the erase below destroys the entry that owns the name.
        const std::string name = _coming[i].name;
        _coming.erase(_coming.begin() + static_cast<std::ptrdiff_t>(i));
        AddSound(clip);
        if (_wantedBackground == name) {
            _wantedBackground.clear();
            PlayBackground(clip);
        }
    }
}

bool SoundsManager::IsComing(const std::string& nameClip) const {
    for (const Coming& c : _coming)
        if (c.name == nameClip) return true;
    return false;
}

void SoundsManager::PlaySound(const std::string& nameClip) {
    // Returning before Find keeps a clip that is merely not ready from being logged as an unknown
    // name.
    if (IsComing(nameClip)) return;
    const auto clip = Find(nameClip);
    if (!clip || !_soundsMixer) return;
    _soundsMixer->PlaySoundOnce(clip);
}

void SoundsManager::PlaySound(int index) {
    if (!_soundsMixer) return;
    // at() throws for an index outside the catalogue; a negative one converts to a huge unsigned
    // value and throws too.
    _soundsMixer->PlaySoundOnce(_sounds.at(static_cast<std::size_t>(index)));
}

void SoundsManager::PlaySoundBackGround(const std::string& nameClip) {
    if (IsComing(nameClip)) {
        // Holds a single name, so the latest request replaces an earlier one.
        _wantedBackground = nameClip;
        return;
    }
    // A newer request cancels the one still waiting; otherwise the older track would take over
    // when its clip arrived.
    _wantedBackground.clear();
    if (const auto clip = Find(nameClip)) PlayBackground(clip);
}

void SoundsManager::PlaySoundBackGround(int index) {
    _wantedBackground.clear();
    PlayBackground(_sounds.at(static_cast<std::size_t>(index)));
}

void SoundsManager::StopSound(const std::string& nameClip) {
    if (IsComing(nameClip)) return;
    const auto clip = Find(nameClip);
    if (!clip || !_soundsMixer) return;
    _soundsMixer->StopSound(clip);
}

void SoundsManager::StopSound(int index) {
    if (!_soundsMixer) return;
    _soundsMixer->StopSound(_sounds.at(static_cast<std::size_t>(index)));
}

void SoundsManager::CheckVolume() {
    if (_soundsMixer) _soundsMixer->StartCheckVolume();
}

AudioClipRef SoundsManager::Find(const std::string& nameClip) const {
    // Empty entries are skipped, and the first of several clips sharing a name wins.
    for (const auto& clip : _sounds) {
        if (clip && clip->name == nameClip) return clip;
    }
    platform::LogError(kUnknownNameLog + nameClip);
    return nullptr;
}

void SoundsManager::PlayBackground(const AudioClipRef& clip) {
    if (!_soundsMixer) return;
    // A clip already sounding as an effect is not turned into the track as well.
    if (_soundsMixer->CheckPlaySound(clip)) return;
    // Starting a track cuts off every effect and also ends the volume poll, which runs again only
    // after another CheckVolume.
    _soundsMixer->ClearChannels();
    _soundsMixer->PlaySound(clip, true);
}

}  // namespace shell
