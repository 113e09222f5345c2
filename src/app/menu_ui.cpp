/*
 * Builds menu windows and buttons in layers: a basic builder makes the object, then the functions
 * here set its look, its translation and its click behaviour. MakeTextButton is the shared base of
 * menu and scene buttons, which differ only in what a click does. Text and symbol buttons both
 * rely on MakeButton providing a child named "Label".
 */
#include "app/menu_ui.h"

#include "app/ui_factory.h"
#include "i18n/localized_accessible_name.h"
#include "i18n/localized_text.h"
#include "platform/scene_manager.h"
#include "platform/ui/ui_text.h"
#include "shell/app_scene_controller.h"
#include "shell/in_game_menu_controller.h"

namespace app {

using namespace platform;

// The controller sits on the canvas itself, so the returned component's game object is the parent
// for the windows.
shell::InGame_MenuController& MakeMenu(const std::string& name, int sortingOrder) {
    GameObject& canvas = MakeCanvas(name, sortingOrder);
    return canvas.AddComponent<shell::InGame_MenuController>();
}

shell::InGame_Window& MakeWindow(GameObject& menu, const std::string& name, shell::MenuType type,
                                 Vec2 panelSize, float panelY) {
    GameObject& window = MakeRect(menu, name, UIAnchor::Stretch, {}, {});
    // Only the width decides: a size of {0, 500} draws no panel either.
    if (panelSize.x > 0.0f) MakePanel(window, "Panel", UIAnchor::Center, {0, panelY}, panelSize);
    auto& w = window.AddComponent<shell::InGame_Window>();
    w.type = type;
    return w;
}

void MakeTitle(GameObject& window, const std::string& translationName, float y) {
    auto& title = MakeLabel(window, "Title", "", UIAnchor::Center, {0, y}, {420, 60}, 40, palette::kAccent);
    title.outline = true;
    title.outlineColor = Color::Rgb(150, 70, 20);
    title.bestFit = true;
    title.wrap = false;
    shell::LocalizedText::Set(title, translationName);
}

Button& MakeTextButton(GameObject& parent, const std::string& name, const std::string& translationName,
                       Vec2 position, Vec2 size, UIAnchor anchor) {
    Button& b = MakeButton(parent, name, "", anchor, position, size);
    // The negative width set below is an inset from the button's own width: a button 240 wide
    // leaves 210 for its caption.
    auto* label = b.gameObject().FindChild("Label")->GetComponent<UIText>();
    // The height picks the font: entries 76 high get 28, while buttons 64 or 70 high get 22.
    label->fontSize = size.y >= 72 ? 28 : 22;
    // Menu captions may use the button's width up to its rounded ends.
    label->rect()->size.x = -30.0f;
    shell::LocalizedText::Set(*label, translationName);
    return b;
}

shell::InGame_Button& MakeMenuButton(GameObject& parent, const std::string& name,
                                     const std::string& translationName, Vec2 position, Vec2 size,
                                     shell::ButtonType type, GameObject* openWindow) {
    Button& b = MakeTextButton(parent, name, translationName, position, size);
    // The click is handled by this component, so no handler is added here. The window stays null
    // for types that go back or quit.
    auto& menuButton = b.gameObject().AddComponent<shell::InGame_Button>();
    menuButton.currentType = type;
    menuButton.openWindow = openWindow;
    return menuButton;
}

Button& MakeSceneButton(GameObject& parent, shell::AppSceneController& scenes, const std::string& name,
                        const std::string& translationName, const std::string& sceneName, Vec2 position,
                        Vec2 size) {
    Button& b = MakeTextButton(parent, name, translationName, position, size);
    b.interactable = SceneManager::Exists(sceneName);
    // The scene name is copied into the handler because the parameter is gone by the time of a
    // click. The controller is held by reference and must outlive the button.
    b.onClick.Add(&scenes, "load " + sceneName, [&scenes, sceneName] { scenes.LoadScene(sceneName); });
    return b;
}

Button& MakeSymbolButton(GameObject& parent, const std::string& name, const std::string& symbol,
                         const std::string& accessibleTranslationName, Vec2 position, Vec2 size,
                         UIAnchor anchor) {
    Button& b = MakeButton(parent, name, symbol, anchor, position, size);
    auto* label = b.gameObject().FindChild("Label")->GetComponent<UIText>();
    // The symbol is shown exactly as given; only the accessible name is translated.
    label->upperCase = false;
    label->fontSize = 30;
    shell::LocalizedAccessibleName::Set(b.gameObject(), accessibleTranslationName);
    return b;
}

}  // namespace app
