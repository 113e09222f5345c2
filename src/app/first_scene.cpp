#include "app/first_scene.h"

#include "app/art/art_catalogue.h"
#include "app/art/avatar_art.h"
#include "app/art/sound_catalogue.h"
#include "platform/scene_manager.h"
#include "platform/world.h"
#include "profile/profile_icons.h"
#include "profile/profile_ranks.h"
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
    if (!FindObjectOfType<bubbles::ProfileIcons>(true)) {
        auto& icons = w.CreateObject("ProfileIcons").AddComponent<bubbles::ProfileIcons>();
        for (int i = 0; i < art::kAvatarCount; ++i)
            icons.Avatars.push_back(art::ArtCatalogue::Get().Find("avatar_" + std::to_string(i)));
    }
    if (!FindObjectOfType<bubbles::ProfileRanks>(true)) {
        auto& ranks = w.CreateObject("ProfileRanks").AddComponent<bubbles::ProfileRanks>();
        for (int i = 0; i < art::kRankCount; ++i)
            ranks.Icons.push_back(art::ArtCatalogue::Get().Find("rank_" + std::to_string(i)));
    }
    if (!sceneAfterFirst.empty()) w.CreateObject("Forward").AddComponent<FirstSceneForward>();
}

}  // namespace app
