/*
 * Builds the interface that the game modes share: score box, settings button, hint, end window,
 * scene sound and backdrop. The builders create objects under the one they are given and return
 * the labels or buttons that change later, so the caller can connect them to its own game. The end
 * window comes in two layers: one function lays out the content and hands back its changing parts,
 * and another connects those parts to a message and a verdict. A scene's sound is set up with its
 * backdrop, and the button clicks are hooked up separately through the returned root.
 */
#include "app/match_hud.h"

#include "app/art/art_catalogue.h"
#include "app/end_window_best.h"
#include "app/end_window_verdict.h"
#include "app/settings_window.h"
#include "app/ui_factory.h"
#include "board/type_move_group.h"
#include "generation/grid_behaviour.h"
#include "generation/preset_config.h"
#include "i18n/easy_translator.h"
#include "i18n/language_changer.h"
#include "i18n/localized_text.h"
#include "i18n/set_defaultl_language.h"
#include "match/bubble_end_game_message.h"
#include "match/bubble_game_time.h"
#include "match/bubble_global_score.h"
#include "platform/camera.h"
#include "platform/scene_manager.h"
#include "platform/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/world.h"
#include "sound/sound_button.h"
#include "sound/sound_invoker.h"
#include "sound/sounds_play.h"

namespace app {

using namespace platform;

// Loads whichever scene is active by its build index, so the same component serves every mode.
void ReloadSceneOnClick::Reload() { SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex); }

UIText& Localized(UIText& text, const std::string& name) {
    shell::LocalizedText::Set(text, name);
    return text;
}

UIText& BuildScoreBox(GameObject& canvas) {
    MakeImage(canvas, "ScoreIcon", "icon_star", UIAnchor::TopRight, {-28, 22}, {64, 64});
    MakeCaption(canvas, "ScoreCaption", "Score", UIAnchor::TopRight, {-100, 18}, {170, 28}, kMinCaptionPx,
                TextAlign::MiddleRight);
    // The caption starts at 18 and is 28 high, so the number begins right beneath it at 46.
    auto& scoreText = MakeLabel(canvas, "ScoreText", "0", UIAnchor::TopRight, {-100, 46}, {170, 44}, 36,
                                palette::kTextDark);
    scoreText.alignment = TextAlign::MiddleRight;
    scoreText.shadow = false;
    return scoreText;
}

// For games that count with BubbleGlobalScore: the number label becomes its output. Others take
// the label from the overload above and write to it themselves.
void BuildScoreBox(GameObject& canvas, bubbles::BubbleGlobalScore& score) {
    score.OutText = &BuildScoreBox(canvas);
}

void BuildSettingsButton(GameObject& canvas, SettingsWindow& settings) {
    // A gear in every language; the caption stays on the button as its name, not drawn.
    auto& settingsButton =
        MakeIconButton(canvas, "SettingsButton", "icon_gear", "Settings", UIAnchor::Top, {0, 22}, {68, 68});
    settingsButton.onClick.Add(&settings, &SettingsWindow::Open);
}

UIText& BuildHint(GameObject& canvas, const std::string& name) {
    auto& hint = MakeLabel(canvas, "Hint", "", UIAnchor::Bottom, {0, -8}, {520, 34}, kMinCaptionPx);
    hint.wrap = false;
    Localized(hint, name);
    return hint;
}

// The returned parts point to labels and buttons inside the window, so they are good only while it
// exists. Positions are offsets from the centre with y growing downwards: the panel, 640 high
// around 60, runs from -260 to 380.
EndWindowParts BuildEndWindowContent(GameObject& window, const std::string& reasonName,
                                     bool reloadOnPlayAgain, bool menuButton) {
    EndWindowParts parts;
    window.AddComponent<UIRect>().Stretch();
    auto& dim = window.AddComponent<UIImage>();
    dim.color = {0.03f, 0.02f, 0.12f, 0.62f};  // catches every tap so the board rests under the window

    // Tall enough for "Menu" and "Watch replay" under "Play again".
    MakePanel(window, "Panel", UIAnchor::Center, {0, 60}, {440, 640});
    auto& title =
        MakeLabel(window, "Title", "", UIAnchor::Center, {0, -188}, {400, 56}, 44, palette::kAccent);
    title.outline = true;
    title.outlineColor = Color::Rgb(150, 70, 20);
    // A long translation shrinks to stay on one line within the 400 width, but not below
    // kMinCaptionPx.
    title.bestFit = true;
    title.wrap = false;
    title.minFontSize = kMinCaptionPx;
    Localized(title, "Game Over");
    // Why it ended; a game may set it again at the end.
    UIText& reason = MakeCaption(window, "Reason", reasonName, UIAnchor::Center, {0, -140}, {400, 32}, 24);
    reason.color = Color::Rgb(196, 60, 40);
    reason.wrap = false;
    reason.bestFit = true;
    parts.reason = &reason;
    MakeCaption(window, "YourScore", "Your score", UIAnchor::Center, {0, -96}, {400, 32}, 24);
    auto& digits = MakeLabel(window, "ScoreDigits", "00000000", UIAnchor::Center, {0, -46}, {400, 60}, 50,
                             palette::kTextDark);
    digits.shadow = false;
    parts.digits = &digits;
    MakeImage(window, "Stars", "icon_star", UIAnchor::Center, {0, 12}, {52, 52});
    // This line carries its own two texts (the per-text translator), chosen by the score at the end; the
    // rest use translation names.
    UIText& praise =
        MakeLabel(window, "Praise", "", UIAnchor::Center, {0, 62}, {400, 34}, 24, palette::kTextDark);
    praise.shadow = false;
    praise.bestFit = true;
    praise.wrap = false;
    praise.minFontSize = kMinCaptionPx;
    // The translator starts without texts here; BuildEndWindow passes it to the verdict together
    // with the praise lines.
    parts.praise = &praise.gameObject().AddComponent<shell::EasyTranslator>();
    parts.praise->_Upper = true;

    // Every end window has its way to the menu at kMenuButtonY (the gun game builds its own there).
    BuildEndWindowBest(window, 104, 332);
    // Centred at 166 and 84 high, this button ends at 208; what follows has to start below that.
    parts.again = &BuildPlayAgainButton(window, {0, 166}, reloadOnPlayAgain);
    if (menuButton) BuildBackToMenuButton(window, {0, kMenuButtonY});
    return parts;
}

// Returns "Play again" so that a game which turned reloading off can attach its own restart.
Button& BuildEndWindow(bubbles::BubbleEndGameMessage& message, GameObject& window,
                       const EndWindowOptions& options) {
    GameObject& holder = message.gameObject();
    // Lower than the 30 of the leaderboard overlay, which has to cover the end window.
    holder.AddComponent<Canvas>(10);
    // "No more moves!" is only the first text of the reason line; the verdict gets the label, the
    // clock and the fixed reason from the options.
    const EndWindowParts parts =
        BuildEndWindowContent(window, "No more moves!", options.reloadOnPlayAgain, options.menuButton);
    message.textScore = parts.digits;

    auto& verdict = holder.AddComponent<EndWindowVerdict>();
    verdict.clock = options.clock;
    verdict.fixedReason = options.reason;
    verdict.reasonText = parts.reason;
    verdict.praise = parts.praise;
    verdict.lines = LoadPraiseLines();
    return *parts.again;
}

// With reload false the button does nothing when clicked until the caller adds a handler to
// onClick.
Button& BuildPlayAgainButton(GameObject& window, Vec2 position, bool reload) {
    auto& again = MakeButton(window, "PlayAgain", "", UIAnchor::Center, position, {320, 84});
    Localized(*again.gameObject().FindChild("Label")->GetComponent<UIText>(), "Play again");
    if (reload) {
        // The reloader sits on the button's own object, so the handler and its target go away
        // together.
        auto& reloader = again.gameObject().AddComponent<ReloadSceneOnClick>();
        again.onClick.Add(&reloader, &ReloadSceneOnClick::Reload);
    }
    return again;
}

Button& BuildBackToMenuButton(GameObject& window, Vec2 position) {
    auto& menu = MakeButton(window, "Menu", "", UIAnchor::Center, position, {320, 76});
    Localized(*menu.gameObject().FindChild("Label")->GetComponent<UIText>(), "Menu");
    // The lambda captures nothing, so it depends on no other object of the scene.
    menu.onClick.Add(&menu, "menu", [] { SceneManager::LoadScene("Menu"); });
    return menu;
}

// The forwarder comes first because both the music and the click sounds play through it. All of
// them sit on the same root, which keeps the reference captured below valid as long as the invoker
// that uses it.
void BuildSceneSound(GameObject& root) {
    auto& forwarder = root.AddComponent<shell::SoundsPlay>();
    auto& music = root.AddComponent<shell::SoundInvoker>();
    music.StartEvent.Add(&forwarder, "background",
                         [&forwarder] { forwarder.PlaySoundBackGround("background"); });
    auto& clicks = root.AddComponent<shell::SoundButton>();
    clicks._soundPlay = &forwarder;
    // LanguageToggle::Toggle returns without effect while no changer is alive, so a scene with a
    // language button needs this one.
    root.AddComponent<shell::LanguageChanger>();
    root.AddComponent<shell::SetDefaultlLanguage>();
}

// Keep the returned root: HookButtonSounds looks for the click component on exactly this object.
GameObject& BuildSceneBackdrop() {
    World& w = World::Get();
    w.CreateObject("Main Camera").AddComponent<Camera>();
    w.CreateObject("Background")
        .AddComponent<SpriteRenderer>(art::ArtCatalogue::Get().Find("background"), -100);
    GameObject& shellRoot = w.CreateObject("SceneShell");
    BuildSceneSound(shellRoot);
    return shellRoot;
}

// Call this after the scene's buttons are built, as the search runs at once. A root that
// BuildSceneSound has not prepared has no click component, and the call then does nothing.
void HookButtonSounds(GameObject& root) {
    if (auto* clicks = root.GetComponent<shell::SoundButton>()) clicks->FindButtons();
}

}  // namespace app
