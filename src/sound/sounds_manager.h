#pragma once
// The game's one sound manager: the clip catalogue and the mixer, kept for the whole run. It lives in the
// start scene "First"; every scene reaches it through its SoundsPlay forwarder.
#include <functional>
#include <string>
#include <vector>

#include "platform/audio_clip.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "sound/sounds_mixer.h"

namespace shell {

class SoundsManager : public platform::Component {
  public:
    // The error line for a name missing from the catalogue is followed by the name.
    static constexpr const char* kUnknownNameLog = "В SoundManager передано неверное имя аудиофайла! Имя: ";

    // Keeps its object across scene changes and takes the SoundsMixer on it (adding one when absent).
    void Awake() override;

    // Catalogue set-up (scene data): clips in lookup order; a clip's name is its key.
    void AddSound(platform::AudioClipRef clip);
    void SetSounds(std::vector<platform::AudioClipRef> clips);
    // A clip still being made (a long music loop): poll returns it once ready, null before. Until then its
    // name is known but silent, and a background request for it starts it as soon as it arrives.
    void AddSoundWhenReady(std::string nameClip, std::function<platform::AudioClipRef()> poll);
    // Takes the clips that have arrived.
    void Update() override;
    const std::vector<platform::AudioClipRef>& sounds() const { return _sounds; }
    SoundsMixer* mixer() const { return _soundsMixer.get(); }

    // Plays the first catalogue clip of that name once as an effect; an unknown name logs an error.
    void PlaySound(const std::string& nameClip);
    // index must lie inside the catalogue.
    void PlaySound(int index);
    // Makes the clip the looping background track, unless an effect channel is playing it.
    void PlaySoundBackGround(const std::string& nameClip);
    void PlaySoundBackGround(int index);
    // Stops the clip on an effect channel; the background track keeps playing.
    void StopSound(const std::string& nameClip);
    void StopSound(int index);
    // Starts the mixer's volume poll, so slider changes reach sounds already playing.
    void CheckVolume();

  private:
    // Null (and the error logged) when no clip has that name.
    platform::AudioClipRef Find(const std::string& nameClip) const;
    void PlayBackground(const platform::AudioClipRef& clip);

    bool IsComing(const std::string& nameClip) const;

    struct Coming {
        std::string name;
        std::function<platform::AudioClipRef()> poll;
    };
    std::vector<platform::AudioClipRef> _sounds;
    std::vector<Coming> _coming;
    // The background track asked for while its clip was still coming.
    std::string _wantedBackground;
    platform::Ref<SoundsMixer> _soundsMixer;
};

}  // namespace shell
