#include "app/first_scene.h"

#include <functional>
#include <string>
#include <vector>

#include "app/art/art_catalogue.h"
#include "app/art/avatar_art.h"
#include "app/art/bubble_art.h"
#include "app/art/sound_catalogue.h"
#include "app/brand.h"
#include "app/ui_factory.h"
#include "i18n/localized_text.h"
#include "i18n/set_defaultl_language.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "platform/world.h"
#include "profile/profile_icons.h"
#include "profile/profile_ranks.h"
#include "shell/app_scene_switcher.h"
#include "shell/hide_fake_load_circle.h"
#include "shell/loader_config.h"
#include "sound/sounds_manager.h"

namespace app {

using namespace platform;

namespace {
// Outlives the scene, so a later rebuild of First goes to the same target until it is set again.
std::string sceneAfterFirst;

class FirstSceneForward : public Component {
  public:
    std::string next;
    // The longest the loader shows, and what ends it sooner (none: at once).
    float longestSec = 0.0f;
    std::function<bool()> ready;
    void Start() override {
        if (longestSec <= 0.0f || !ready) {
            SceneManager::LoadScene(next);
            return;
        }
        StartRoutine(GoOn());
    }

  private:
    Routine GoOn() {
        const float until = Time::time() + longestSec;
        auto done = Until([this, until] { return Time::time() >= until || ready(); });
        co_await done;
        SceneManager::LoadScene(next);
    }
};

void BuildLoader(bool headless) {
    World& w = World::Get();
    GameObject& canvas = MakeCanvas("Loader", 0);
    MakeImage(canvas, "Background", "background", UIAnchor::Stretch, {}, {}).preserveAspect = false;
    MakeLogo(canvas, {0, -80});
    GameObject& spinner = MakeSpinner(canvas, {0, 120});
    canvas.AddComponent<shell::HideFakeLoadCircle>().Circle = &spinner;
    auto& loading = MakeLabel(canvas, "Loading", "", UIAnchor::Center, {0, 180}, {400, 40}, 24);
    shell::LocalizedText::Set(loading, "Loading...");
    auto& forward = w.CreateObject("Forward").AddComponent<FirstSceneForward>();
    forward.next = "SignIn";
    // Only until the sign-in screen's pictures are made: the loader is there to be seen, not waited for.
    const shell::LoaderTiming& timing = shell::Loaders().first;
    forward.longestSec = timing.longestSec;
    forward.ready = [names = timing.waitFor, headless] {
        return art::ArtCatalogue::Get().Made(names, headless);
    };
}
}  // namespace

void SetSceneAfterFirst(const std::string& name) { sceneAfterFirst = name; }

void BuildFirstScene(const SceneContext& context) {
    // Headless runs wait for the music loop, so they repeat to the frame; a window opens without it.
    const bool waitForMusic = context.options.headless;
    World& w = World::Get();
    // A second start of First (a scene reload) finds the kept services and adds none.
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
    if (!shell::AppSceneSwitcher::Instance())
        w.CreateObject("AppSceneSwitcher").AddComponent<shell::AppSceneSwitcher>();
    // The loaders' pictures and those of the screens they lead to now, everything else after the first
    // frame at low priority.
    std::vector<std::string> firstScreens = shell::Loaders().first.waitFor;
    const std::vector<std::string>& menu = shell::Loaders().menu.waitFor;
    firstScreens.insert(firstScreens.end(), menu.begin(), menu.end());
    for (int k = 0; k < art::kBubbleColorCount; ++k) firstScreens.push_back(art::BubbleSpriteName(k));
    art::ArtCatalogue::Get().MakeAhead(firstScreens);
    w.CreateObject("Language").AddComponent<shell::SetDefaultlLanguage>();

    if (!sceneAfterFirst.empty()) {
        w.CreateObject("Forward").AddComponent<FirstSceneForward>().next = sceneAfterFirst;
        return;
    }
    BuildLoader(context.options.headless);
}

}  // namespace app
