#include "shell/in_game_window.h"

#include "platform/time.h"
#include "shell/in_game_button.h"
#include "shell/in_game_menu_controller.h"

namespace shell {

using namespace platform;

void InGame_Window::Awake() {
    if (!menu.alive()) menu = FindInAncestors<InGame_MenuController>(gameObject());
    if (useNameInIerarchy) name = gameObject().name();
    FindButton();
}

void InGame_Window::SetMainMenu(GameObject* menuObj) {
    menu = menuObj ? menuObj->GetComponent<InGame_MenuController>() : nullptr;
}

void InGame_Window::FindButton() {
    for (InGame_Button* b : gameObject().GetComponentsInChildren<InGame_Button>()) buttons.emplace_back(b);
}

void InGame_Window::ShowWindowLoader() {
    if (!menu.alive()) return;
    const std::string next = nextOpenWindow.alive() ? nextOpenWindow->name() : std::string();
    // The controller runs the wait: it stays active while the loader's own layout may be swapped out.
    menu->StartRoutine(LoaderWait(waitingTime, next));
}

Routine InGame_Window::LoaderWait(float seconds, std::string next) {
    if (readyToLeave) {
        const float until = Time::time() + seconds;
        // The predicate is copied: the window may go before the wait ends.
        auto ready = Until([ready = readyToLeave, until] { return Time::time() >= until || ready(); });
        co_await ready;
    } else {
        co_await Wait(seconds);
    }
    // A player who left the loader meanwhile is not pulled away from where they went.
    if (IsDestroyed() || !menu.alive() || menu->windowActive.get() != this) co_return;
    menu->WindowOpen(next);
}

}  // namespace shell
