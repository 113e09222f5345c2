/*
 * Builds one window whose rows pair a caption with a control, and connects each control to the
 * component that acts on it. Two level pickers, the volume component and the self-hiding note all
 * live on the window's own object. Each picker needs its level names before its row is built, and
 * the volume component needs both sliders before their events are connected. The sounds and
 * tutorial components belong to the caller's scene and are used by later callbacks, so they must
 * live as long as the window.
 */
#include "app/menu_settings_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/language_toggle.h"
#include "app/menu_ui.h"
#include "app/ui_factory.h"
#include "generation/preset_config.h"
#include "i18n/localized_text.h"
#include "match/difficult_controller.h"
#include "match/time_controller.h"
#include "platform/ui/slider.h"
#include "shell/bubble_tutorial_show.h"
#include "shell/in_game_window.h"
#include "sound/sound_global_volume.h"
#include "sound/sounds_play.h"

namespace app {

using namespace platform;

namespace {

// At 230 wide and centred at -95, captions begin at -210 whatever their length, which keeps the
// rows aligned. Without wrapping, a long translation shrinks to fit its single line.
UIText& RowCaption(GameObject& parent, const std::string& name, const std::string& translationName, float y) {
    UIText& t = MakeCaption(parent, name, translationName, UIAnchor::Center, {-95, y}, {230, 40}, 24,
                            TextAlign::MiddleLeft);
    t.bestFit = true;
    t.wrap = false;
    return t;
}

// "<  level  >" for a picker; returns the level label.
shell::LocalizedText& PickerRow(GameObject& window, bubbles::LevelPicker& picker, const std::string& name,
                                const std::string& fewer, const std::string& more, float y) {
    // The row's name is a prefix: "Colours" gives "ColoursDown", "ColoursUp" and "ColoursValue".
    Button& down = MakeSymbolButton(window, name + "Down", "<", fewer, {-160, y}, {64, 60});
    Button& up = MakeSymbolButton(window, name + "Up", ">", more, {160, y}, {64, 60});
    down.onClick.Add(&picker, &bubbles::LevelPicker::LevelDown);
    up.onClick.Add(&picker, &bubbles::LevelPicker::LevelUp);
    // The picker's level names must be filled in before this call, since front() on an empty list
    // is undefined. The first name is only a starting text, which ShowLevel replaces when the
    // window opens.
    UIText& value = MakeCaption(window, name + "Value", picker._enLevels.front(), UIAnchor::Center, {0, y},
                                {230, 52}, 26);
    value.bestFit = true;
    value.wrap = false;
    return *value.GetComponent<shell::LocalizedText>();
}

// A short confirmation under a button, shown for a moment after the press.
class TransientNote : public Component {
  public:
    Ref<GameObject> note;
    void Show() {
        if (!note.alive()) return;
        note->SetActive(true);
        // Dropping the earlier countdown makes a repeated press start a full two seconds again.
        // After presses at 0 and 1.5 seconds the note goes at 3.5, where the first countdown would
        // have hidden it at 2.
        StopAllRoutines();
        StartRoutine(HideLater());
    }

  private:
    Routine HideLater() {
        co_await Wait(2.0f);
        // The note may have been destroyed during the wait, so it is checked again.
        if (note.alive()) note->SetActive(false);
    }
};

}  // namespace

shell::InGame_Window& BuildMenuSettingsWindow(GameObject& menu, shell::SoundsPlay& sounds,
                                              shell::BubbleTutorialShow& tutorials) {
    auto& window = MakeWindow(menu, "Settings", shell::MenuType::simple, {480, 790}, 0);
    // "Back" below is given no window of its own; this name must match the one the menu scene
    // gives its main window.
    window.backWindow = "Main";
    GameObject& o = window.gameObject();
    MakeTitle(o, "Settings", -335);

    auto& colours = o.AddComponent<bubbles::DifficultController>();
    // Index 0 means four colours, so the default index is the preset's count minus 4: 5 colours
    // give 1, "5 colours". A preset of 3 would give -1 and is raised to 0, and one above the range
    // is lowered to the last level.
    colours._enLevels = {"4 colours", "5 colours", "6 colours"};
    // Unchosen, the games play the board preset's number of colours.
    colours._defaultLevel =
        std::clamp(bubbles::LoadPresetConfig().colours - 4, 0, bubbles::LevelPicker::kLevels - 1);
    auto& length = o.AddComponent<bubbles::TimeController>();
    length._enLevels = {"1 minute", "2 minutes", "5 minutes"};

    RowCaption(o, "ColoursCaption", "Colours", -270);
    // The picker keeps the returned label so that it can change the text when the level changes.
    colours._textDifficult = &PickerRow(o, colours, "Colours", "Fewer colours", "More colours", -222);
    RowCaption(o, "LengthCaption", "Match length", -160);
    length._textTime = &PickerRow(o, length, "Length", "Shorter matches", "Longer matches", -112);
    // Opening the window shows the levels the games will play; only the player's picks are stored.
    window.actionsOnOpen.Add(static_cast<bubbles::LevelPicker*>(&colours), &bubbles::LevelPicker::ShowLevel);
    // The cast makes the object pointer the same class as the member function passed with it.
    window.actionsOnOpen.Add(static_cast<bubbles::LevelPicker*>(&length), &bubbles::LevelPicker::ShowLevel);

    auto& volumes = o.AddComponent<shell::SoundGlobalVolume>();
    volumes._soundsPlay = &sounds;
    RowCaption(o, "MusicCaption", "Music", -40);
    Slider& music = MakeSlider(o, "MusicSlider", UIAnchor::Center, {85, -40}, {220, 26});
    RowCaption(o, "SoundsCaption", "Sounds", 25);
    Slider& effects = MakeSlider(o, "SoundsSlider", UIAnchor::Center, {85, 25}, {220, 26});
    volumes._musics = &music;
    volumes._sounds = &effects;
    // Both sliders report to one method, so they are connected only after the component has been
    // given both of them.
    music.onValueChanged.Add(&volumes, &shell::SoundGlobalVolume::UpdateVolue);
    effects.onValueChanged.Add(&volumes, &shell::SoundGlobalVolume::UpdateVolue);

    RowCaption(o, "LanguageCaption", "Language", 95);
    Button& language = MakeButton(o, "LanguageButton", "", UIAnchor::Center, {95, 95}, {200, 60});
    AttachLanguageToggle(language);

    Button& reset = MakeTextButton(o, "ResetTutorials", "Reset tutorials", {0, 180}, {420, 70});
    reset.onClick.Add(&tutorials, &shell::BubbleTutorialShow::ResetTutorial);
    UIText& done = MakeCaption(o, "TutorialsResetNote", "Tutorials will show again", UIAnchor::Center,
                               {0, 232}, {400, 30}, 20);
    done.gameObject().SetActive(false);
    auto& note = o.AddComponent<TransientNote>();
    note.note = &done.gameObject();
    // This is the button's second handler: the first resets the tutorials, this one shows the
    // confirmation.
    reset.onClick.Add(&note, &TransientNote::Show);

    MakeMenuButton(o, "Back", "Back", {0, 300}, {260, 76}, shell::ButtonType::openLast);
    return window;
}

}  // namespace app
