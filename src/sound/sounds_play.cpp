/*
 * Passes each sound call on to the SoundsManager found in Awake, and drops it when there is none.
 * Callers therefore need no check of their own, and name and index rules stay with the manager.
 */
#include "sound/sounds_play.h"

#include "platform/log.h"
#include "platform/world.h"
#include "sound/sounds_manager.h"

namespace shell {

void SoundsPlay::Awake() {
    // Looked up only here, so the manager has to exist before this component awakes; one created
    // later is not picked up.
    _soundsManager = platform::Ref<SoundsManager>(platform::FindObjectOfType<SoundsManager>());
    if (!_soundsManager) platform::LogWarning(kNoManagerLog);
}

void SoundsPlay::PlaySound(const std::string& nameClip) {
    if (_soundsManager) _soundsManager->PlaySound(nameClip);
}

void SoundsPlay::PlaySound(int index) {
    if (_soundsManager) _soundsManager->PlaySound(index);
}

void SoundsPlay::PlaySoundBackGround(const std::string& nameClip) {
    if (_soundsManager) _soundsManager->PlaySoundBackGround(nameClip);
}

void SoundsPlay::PlaySoundBackGround(int index) {
    if (_soundsManager) _soundsManager->PlaySoundBackGround(index);
}

void SoundsPlay::StopSound(const std::string& nameClip) {
    if (_soundsManager) _soundsManager->StopSound(nameClip);
}

void SoundsPlay::StopSound(int index) {
    if (_soundsManager) _soundsManager->StopSound(index);
}

void SoundsPlay::CheckVolume() {
    if (_soundsManager) _soundsManager->CheckVolume();
}

}  // namespace shell
