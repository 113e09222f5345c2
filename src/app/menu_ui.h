#pragma once
// Builders for the menu scenes' windows and buttons, in the game's look. Captions are translation names.
#include <string>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_rect.h"
#include "shell/in_game_button.h"
#include "shell/in_game_window.h"

namespace shell {
class AppSceneController;
class InGame_MenuController;
}  // namespace shell

namespace app {

// A canvas holding the scene's menu controller; windows go under the returned object.
shell::InGame_MenuController& MakeMenu(const std::string& name, int sortingOrder);
// A full-screen window with a centred panel of panelSize (no panel when its width is 0).
shell::InGame_Window& MakeWindow(platform::GameObject& menu, const std::string& name, shell::MenuType type,
                                 platform::Vec2 panelSize = {}, float panelY = 0.0f);
// A window title in the accent look.
void MakeTitle(platform::GameObject& window, const std::string& translationName, float y);
// A button with a translated caption.
platform::Button& MakeTextButton(platform::GameObject& parent, const std::string& name,
                                 const std::string& translationName, platform::Vec2 position,
                                 platform::Vec2 size, platform::UIAnchor anchor = platform::UIAnchor::Center);
// A button that opens a window of the menu, goes back, or quits.
shell::InGame_Button& MakeMenuButton(platform::GameObject& parent, const std::string& name,
                                     const std::string& translationName, platform::Vec2 position,
                                     platform::Vec2 size, shell::ButtonType type,
                                     platform::GameObject* openWindow = nullptr);
// A button that loads a scene through the scene's controller; it stays disabled while no scene of
// that name is registered, so it is never a dead end.
platform::Button& MakeSceneButton(platform::GameObject& parent, shell::AppSceneController& scenes,
                                  const std::string& name, const std::string& translationName,
                                  const std::string& sceneName, platform::Vec2 position, platform::Vec2 size);
// A small button showing a symbol, with a translated accessible name.
platform::Button& MakeSymbolButton(platform::GameObject& parent, const std::string& name,
                                   const std::string& symbol, const std::string& accessibleTranslationName,
                                   platform::Vec2 position, platform::Vec2 size,
                                   platform::UIAnchor anchor = platform::UIAnchor::Center);

}  // namespace app
