/*
 * Builds the in-match settings window and runs the pause that goes with it. Open takes the holds
 * (the match clock, the board input and, where asked, the game's time scale) and Close gives them
 * back, with clockStopped_ and timePaused_ recording whether the clock and the time scale were
 * held. Escape, the Back button and a tap beside the panel lead to Close, while the Menu button
 * goes straight to LeaveToMenu. BuildSettingsWindow creates the widgets once and joins them to the
 * component.
 */
#include "app/settings_window.h"

#include "app/language_toggle.h"
#include "app/leaderboard_window.h"
#include "app/ui_factory.h"
#include "i18n/localized_text.h"
#include "match/bubble_game_time.h"
#include "platform/input.h"
#include "platform/scene_manager.h"
#include "platform/state_output.h"
#include "platform/time.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/slider.h"
#include "platform/world.h"
#include "shell/ad_service.h"
#include "sound/sound_global_volume.h"
#include "sound/sounds_play.h"
#include "tapgame/tapgame_scene.h"

namespace app {

using namespace platform;

bool SettingsWindow::MatchEnded() const { return matchEnded ? matchEnded() : bubbles::TapMatchEnded(); }

void SettingsWindow::Open() {
    if (!window.alive() || IsOpen()) return;
    // The clock's own stop and resume; a game without a time limit has no countdown to hold.
    clockStopped_ = clock.alive() && !clock->IsUnlimitTime && !MatchEnded();
    if (clockStopped_) clock->StopTime();
    if (boardInput.alive()) boardInput->SetEnabled(false);
    // The scale is saved only when not already held: saving again while paused would store 0, and
    // the resume would leave the game frozen.
    if (pauseGameTime && !timePaused_) {
        savedTimeScale_ = Time::timeScale();
        Time::SetTimeScale(0.0f);
        timePaused_ = true;
    }
    window->SetActive(true);
    StateOutput::Emit({{"event", "window"}, {"name", "GameSettings"}});
    if (onOpenChanged) onOpenChanged(true);
}

// The window is not closed first, so a time scale still held at 0 is put back by OnDestroy.
void SettingsWindow::LeaveToMenu() {
    if (leaveToMenu) {
        leaveToMenu();
        return;
    }
    SceneManager::LoadScene(kMenuScene);
}

void SettingsWindow::ResumeGameTime() {
    if (!timePaused_) return;
    Time::SetTimeScale(savedTimeScale_);
    timePaused_ = false;
}

// The time scale is global and outlives this component, so a pause still held must end here; after
// a normal Close the flag is already clear and nothing happens.
void SettingsWindow::OnDestroy() { ResumeGameTime(); }

void SettingsWindow::Update() {
    if (!Input::GetKeyDown(KeyCode::Escape)) return;
    // An ad or the leaderboards over the game take their own Escape.
    if (shell::AdService::OnScreen() || EndWindowLeaderboardsTakeEscape()) return;
    // After the match, back leaves the game; during it, back pauses first, so a stray key loses nothing.
    if (MatchEnded()) {
        if (SceneManager::Exists(kMenuScene)) LeaveToMenu();
        return;
    }
    if (IsOpen())
        Close();
    else
        Open();
}

void SettingsWindow::Close() {
    if (!IsOpen()) return;
    // Hidden before the callback runs, so a listener that asks IsOpen() gets false.
    window->SetActive(false);
    if (boardInput.alive()) boardInput->SetEnabled(true);
    if (onOpenChanged) onOpenChanged(false);
    ResumeGameTime();
    // A match that ended meanwhile (no move left) keeps its clock stopped.
    if (clockStopped_ && clock.alive() && !MatchEnded()) clock->ContinueTime();
    clockStopped_ = false;
}

void SettingsWindow::OnBackdropClick() {
    if (!backdrop.alive()) return;
    const PointerEvent& e = backdrop->lastEvent();
    // Both ends of the tap count, so a slider drag that slips off the panel keeps the window open.
    // The panel spans x -220 to 220: a press at 190 released at 260 began inside, so this returns.
    if (panel.alive() &&
        (panel->ContainsScreenPoint(e.pressPosition) || panel->ContainsScreenPoint(e.position)))
        return;
    Close();
}

namespace {

UIText& Caption(GameObject& parent, const std::string& name, const std::string& translationName, float y) {
    UIText& t = MakeCaption(parent, name, translationName, UIAnchor::Center, {-120, y}, {160, 40}, 24,
                            TextAlign::MiddleLeft);
    // A long translation shrinks to stay on its one line, down to kMinCaptionPx. The box spans x
    // -200 to -40, which leaves 30 units before the sliders start at -10.
    t.bestFit = true;
    t.wrap = false;
    t.minFontSize = kMinCaptionPx;
    return t;
}

}  // namespace

SettingsWindow& BuildSettingsWindow(shell::SoundsPlay& sounds, Component* boardInput,
                                    bubbles::BubbleGameTime* clock) {
    GameObject& canvas = MakeCanvas("SettingsCanvas", 20);
    // It sits on the canvas rather than on the window it hides, so hiding the window leaves the
    // component active and Escape can open it again.
    auto& settings = canvas.AddComponent<SettingsWindow>();
    settings.boardInput = boardInput;
    settings.clock = clock;

    GameObject& window = MakeRect(canvas, "SettingsWindow", UIAnchor::Stretch, {}, {});
    window.AddComponent<UIImage>().color = {0.03f, 0.02f, 0.12f, 0.62f};  // keeps taps off the board
    settings.window = &window;

    UIImage& panel = MakePanel(window, "Panel", UIAnchor::Center, {0, -10}, {440, 470});
    settings.panel = panel.rect();
    auto& backdrop = window.AddComponent<PointerHandler>();
    backdrop.onPointerClick.Add(&settings, &SettingsWindow::OnBackdropClick);
    settings.backdrop = &backdrop;
    auto& title =
        MakeLabel(window, "Title", "", UIAnchor::Center, {0, -190}, {400, 56}, 40, palette::kAccent);
    title.outline = true;
    title.outlineColor = Color::Rgb(150, 70, 20);
    shell::LocalizedText::Set(title, "Settings");

    auto& volumes = window.AddComponent<shell::SoundGlobalVolume>();
    volumes._soundsPlay = &sounds;
    Caption(window, "MusicCaption", "Music", -110);
    Slider& music = MakeSlider(window, "MusicSlider", UIAnchor::Center, {95, -110}, {210, 26});
    Caption(window, "SoundsCaption", "Sounds", -40);
    Slider& effects = MakeSlider(window, "SoundsSlider", UIAnchor::Center, {95, -40}, {210, 26});
    volumes._musics = &music;
    volumes._sounds = &effects;
    // One handler serves both sliders, so both pointers are set before either can call it.
    music.onValueChanged.Add(&volumes, &shell::SoundGlobalVolume::UpdateVolue);
    effects.onValueChanged.Add(&volumes, &shell::SoundGlobalVolume::UpdateVolue);

    Caption(window, "LanguageCaption", "Language", 30);
    auto& language = MakeButton(window, "LanguageButton", "", UIAnchor::Center, {95, 30}, {210, 56});
    AttachLanguageToggle(language);

    auto& back = MakeButton(window, "BackButton", "", UIAnchor::Center, {-100, 140}, {190, 76});
    shell::LocalizedText::Set(*back.gameObject().FindChild("Label")->GetComponent<UIText>(), "Back");
    back.onClick.Add(&settings, &SettingsWindow::Close);
    auto& menu = MakeButton(window, "MenuButton", "", UIAnchor::Center, {100, 140}, {190, 76});
    shell::LocalizedText::Set(*menu.gameObject().FindChild("Label")->GetComponent<UIText>(), "Menu");
    menu.onClick.Add(&settings, &SettingsWindow::LeaveToMenu);

    window.SetActive(false);
    return settings;
}

}  // namespace app
