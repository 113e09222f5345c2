/*
 * Fills the panel from the current profile the first time it is enabled, then starts a delayed
 * scene change.
 */
#include "shell/signin/signed_window.h"

#include "platform/log.h"
#include "platform/scene_manager.h"
#include "platform/state_output.h"
#include "platform/world.h"
#include "profile/player_profile.h"
#include "profile/profile_icons.h"

namespace bubbles {

void SignedWindow::OnEnable() {
    if (shown_) return;
    // Stays set, so hiding and showing the panel again starts no second scene load.
    shown_ = true;
    auto* icons = platform::World::Get().FindObjectOfType<ProfileIcons>(true);
    PlayerProfile profile;
    profile.Initialization();
    platform::Log(profile.ToString());
    // With 5 avatars, icon 4 is shown and icon 5 leaves the sprite as it was.
    if (_avatarMy && icons && profile.Icon() < static_cast<int>(icons->Avatars.size())) {
        _avatarMy->sprite = icons->Avatars[static_cast<std::size_t>(profile.Icon())];
    }
    if (_nameMy) _nameMy->text = profile.Name();
    platform::StateOutput::Emit({{"event", "signed"}, {"userId", profile.Id()}, {"name", profile.Name()}});
    StartRoutine(LoadNext(_nextScene));
}

// Takes the name by value so the coroutine owns its copy across the wait.
platform::Routine SignedWindow::LoadNext(std::string scene) {
    co_await platform::Wait(2.0f);
    if (!scene.empty()) platform::SceneManager::LoadScene(scene);
}

}  // namespace bubbles
