#include "app/scene_shell.h"

#include "app/settings_window.h"
#include "app/ui_factory.h"
#include "platform/scene_manager.h"
#include "shell/i18n/easy_translator.h"
#include "shell/i18n/language_changer.h"
#include "shell/i18n/localized_text.h"
#include "shell/i18n/set_defaultl_language.h"
#include "shell/sound/sound_button.h"
#include "shell/sound/sound_invoker.h"
#include "shell/sound/sounds_play.h"

namespace app {

using namespace platform;

namespace {
UIText& Localized(UIText& text, const std::string& name) {
    shell::LocalizedText::Set(text, name);
    return text;
}
}  // namespace

void ReloadSceneOnClick::Reload() { SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex); }

void BuildSceneSound(GameObject& root) {
    auto& forwarder = root.AddComponent<shell::SoundsPlay>();
    auto& music = root.AddComponent<shell::SoundInvoker>();
    music.StartEvent.Add(&forwarder, "background",
                         [&forwarder] { forwarder.PlaySoundBackGround("background"); });
    auto& clicks = root.AddComponent<shell::SoundButton>();
    clicks._soundPlay = &forwarder;
    root.AddComponent<shell::LanguageChanger>();
    root.AddComponent<shell::SetDefaultlLanguage>();
}

UIText& BuildEndWindowContent(GameObject& window) {
    window.AddComponent<UIRect>().Stretch();
    auto& dim = window.AddComponent<UIImage>();
    dim.color = {0.03f, 0.02f, 0.12f, 0.62f};  // catches every tap so the board rests under the window

    MakePanel(window, "Panel", UIAnchor::Center, {0, -20}, {440, 420});
    auto& title =
        MakeLabel(window, "Title", "", UIAnchor::Center, {0, -170}, {400, 60}, 44, palette::kAccent);
    title.outline = true;
    title.outlineColor = Color::Rgb(150, 70, 20);
    Localized(title, "Game Over");
    MakeCaption(window, "YourScore", "Your score", UIAnchor::Center, {0, -95}, {400, 36}, 24);
    auto& digits = MakeLabel(window, "ScoreDigits", "00000000", UIAnchor::Center, {0, -40}, {400, 64}, 52,
                             palette::kTextDark);
    digits.shadow = false;
    MakeImage(window, "Stars", "icon_star", UIAnchor::Center, {0, 22}, {60, 60});
    // This line carries its own two texts (the per-text translator), the rest use translation names.
    UIText& praise = MakeLabel(window, "Praise", "Well played!", UIAnchor::Center, {0, 70}, {400, 30}, 22,
                               palette::kTextDark);
    praise.shadow = false;
    auto& translator = praise.gameObject().AddComponent<shell::EasyTranslator>();
    translator.EN = "Well played!";
    translator.GER = "Gut gespielt!";
    translator._Upper = true;

    auto& again = MakeButton(window, "PlayAgain", "", UIAnchor::Center, {0, 130}, {300, 84});
    Localized(*again.gameObject().FindChild("Label")->GetComponent<UIText>(), "Play again");
    auto& reload = again.gameObject().AddComponent<ReloadSceneOnClick>();
    again.onClick.Add(&reload, &ReloadSceneOnClick::Reload);
    return digits;
}

Button& MakeSettingsButton(GameObject& canvas, SettingsWindow& settings) {
    auto& settingsButton = MakeButton(canvas, "SettingsButton", "", UIAnchor::Top, {0, 34}, {132, 52});
    auto* label = settingsButton.gameObject().FindChild("Label")->GetComponent<UIText>();
    label->fontSize = 18;
    label->bestFit = true;
    label->wrap = false;
    Localized(*label, "Settings");
    settingsButton.onClick.Add(&settings, &SettingsWindow::Open);
    return settingsButton;
}

}  // namespace app
