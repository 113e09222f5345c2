/*
 * Turns a click on the Button of the same object into one menu action, chosen by currentType.
 * Start finds that button and the nearest controller at or above it, then registers Click;
 * OnDestroy takes the listener off again.
 */
#include "shell/in_game_button.h"

#include "platform/system.h"
#include "shell/in_game_menu_controller.h"

namespace shell {

using namespace platform;

void InGame_Button::Start() {
    realButton = GetComponent<Button>();
    menuController = FindInAncestors<InGame_MenuController>(gameObject());
    if (realButton.alive()) realButton->onClick.Add(this, &InGame_Button::Click);
}

void InGame_Button::OnDestroy() {
    if (realButton.alive()) realButton->onClick.Remove(this, &InGame_Button::Click);
}

void InGame_Button::Click() {
    switch (currentType) {
        case ButtonType::open:
            // openWindow is a GameObject, so this overload goes on to look the window up by name.
            if (menuController.alive()) menuController->WindowOpen(openWindow.get());
            break;
        case ButtonType::openLast:
            if (menuController.alive()) menuController->WindowOpenLast();
            break;
        case ButtonType::exitApp:
            Application::Quit();
            break;
    }
}

}  // namespace shell
