#pragma once
// One full-screen window of a menu. A loader window shows itself until readyToLeave says the next window
// can be drawn, at most waitingTime seconds, then opens nextOpenWindow by itself.
#include <functional>
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/ref.h"

namespace shell {

class InGame_Button;
class InGame_MenuController;

enum class MenuType { simple = 0, loader = 1, menu = 2, help = 3 };

class InGame_Window : public platform::Component {
  public:
    std::string name;
    // Takes name from the scene object when created.
    bool useNameInIerarchy = true;
    bool useAlternativeVersionForIpad = false;
    MenuType type = MenuType::simple;
    std::vector<platform::Ref<InGame_Button>> buttons;
    platform::Ref<InGame_MenuController> menu;
    // Loader windows: what opens after the wait, the longest wait in seconds, and what ends it sooner
    // (none: the whole wait).
    platform::Ref<platform::GameObject> nextOpenWindow;
    float waitingTime = 0.0f;
    std::function<bool()> readyToLeave;
    platform::Ref<platform::GameObject> alternativeVersionForIpad;
    // Run every time the window opens (scene data).
    platform::Event actionsOnOpen;
    // Where Escape (the phone's back button) leads from here; empty: nowhere inside the menu.
    std::string backWindow;

    void SetMainMenu(platform::GameObject* menuObj);
    void ShowWindowLoader();
    void FindButton();

    void Awake() override;

  private:
    platform::Routine LoaderWait(float seconds, std::string next);
};

}  // namespace shell
