#pragma once
// A scene's way to the sound manager: every scene holds one, and other code plays sounds by name through it.
// Without a manager in the run (a scene started on its own, not from "First") every call does nothing.
#include <string>

#include "platform/game_object.h"
#include "platform/ref.h"

namespace shell {

class SoundsManager;

class SoundsPlay : public platform::Component {
  public:
    static constexpr const char* kNoManagerLog =
        "<color=red>Звук отключен!</color> Звуковой компонент не найден. Запустите со сцены First";

    // Finds the manager; without one logs kNoManagerLog as a warning.
    void Awake() override;

    void PlaySound(const std::string& nameClip);
    void PlaySound(int index);
    void PlaySoundBackGround(const std::string& nameClip);
    void PlaySoundBackGround(int index);
    void StopSound(const std::string& nameClip);
    void StopSound(int index);
    void CheckVolume();

    // The manager found at creation; not alive when there was none.
    SoundsManager* manager() const { return _soundsManager.get(); }

  private:
    platform::Ref<SoundsManager> _soundsManager;
};

}  // namespace shell
