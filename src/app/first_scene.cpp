#include "app/first_scene.h"

#include "app/art/sound_catalogue.h"
#include "platform/scene_manager.h"
#include "platform/world.h"
#include "shell/sound/sounds_manager.h"

namespace app {

using namespace platform;

namespace {
std::string sceneAfterFirst;

class FirstSceneForward : public Component {
  public:
    void Start() override { SceneManager::LoadScene(sceneAfterFirst); }
};
}  // namespace

void SetSceneAfterFirst(const std::string& name) { sceneAfterFirst = name; }

void BuildFirstScene(bool waitForMusic) {
    World& w = World::Get();
    // A second start of First (a scene reload) finds the kept manager and adds no other.
    if (!FindObjectOfType<shell::SoundsManager>(true)) {
        GameObject& sound = w.CreateObject("SoundsManager");
        auto& manager = sound.AddComponent<shell::SoundsManager>();
        const art::SoundCatalogue& catalogue = art::SoundCatalogue::Get();
        if (waitForMusic) {
            manager.SetSounds(catalogue.All());
        } else {
            // The window opens without waiting for the music; it starts once it is ready.
            manager.SetSounds(catalogue.Ready());
            for (const auto& later : catalogue.Later())
                manager.AddSoundWhenReady(later.name, [clip = later.clip] { return clip->TryGet(); });
        }
    }
    if (!sceneAfterFirst.empty()) w.CreateObject("Forward").AddComponent<FirstSceneForward>();
}

}  // namespace app
