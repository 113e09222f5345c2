#pragma once
// A menu button: opens a window, goes back to the window shown before, or quits the application.
#include <string>

#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/ui/button.h"

namespace shell {

class InGame_MenuController;

enum class ButtonType { open = 0, openLast = 1, exitApp = 2 };

class InGame_Button : public platform::Component {
  public:
    ButtonType currentType = ButtonType::open;
    platform::Ref<platform::Button> realButton;
    platform::Ref<InGame_MenuController> menuController;
    // Name of the window the button is moved under at start; empty for none.
    std::string parentWindow;
    // Open buttons: the window to open.
    platform::Ref<platform::GameObject> openWindow;

    void Start() override;
    void OnDestroy() override;
    void Click();
};

// The component of that type on the object or its nearest ancestor.
template <class T>
T* FindInAncestors(platform::GameObject& object) {
    for (platform::GameObject* o = &object; o; o = o->parent())
        if (auto* c = o->GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace shell
