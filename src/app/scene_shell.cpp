/*
 * Puts the sound and language components on a scene's shell object, with background music and
 * button clicks sharing one SoundsPlay.
 */
#include "app/scene_shell.h"

#include "shell/i18n/language_changer.h"
#include "shell/i18n/set_defaultl_language.h"
#include "shell/sound/sound_button.h"
#include "shell/sound/sound_invoker.h"
#include "shell/sound/sounds_play.h"

namespace app {

void BuildSceneShell(platform::GameObject& root) {
    auto& forwarder = root.AddComponent<shell::SoundsPlay>();
    auto& music = root.AddComponent<shell::SoundInvoker>();
    // The callback refers to the forwarder itself, which sits on the same object as the music
    // component.
    music.StartEvent.Add(&forwarder, "background",
                         [&forwarder] { forwarder.PlaySoundBackGround("background"); });
    auto& clicks = root.AddComponent<shell::SoundButton>();
    clicks._soundPlay = &forwarder;
    root.AddComponent<shell::LanguageChanger>();
    root.AddComponent<shell::SetDefaultlLanguage>();
}

void HookButtonSounds(platform::GameObject& root) {
    // A root without a SoundButton is left alone, so BuildSceneShell must come first for clicks to
    // sound.
    if (auto* clicks = root.GetComponent<shell::SoundButton>()) clicks->FindButtons();
}

}  // namespace app
