#pragma once
// The menu of a scene: full-screen windows under one controller, at most one shown at a time. Windows are
// found by name; buttons open a named window, go back to the one shown before, or quit.
#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/ref.h"

namespace shell {

class InGame_Window;

class InGame_MenuController : public platform::Component {
  public:
    // The window opened when the scene starts (scene data).
    platform::Ref<platform::GameObject> firstWindow;
    platform::Ref<InGame_Window> windowLastOpened;
    platform::Ref<InGame_Window> windowActive;
    std::vector<platform::Ref<InGame_Window>> windows;
    // Screen height / width below 1.7: tablet proportions.
    bool isIPad = false;

    void WindowOpen(InGame_Window* openWindow);
    void WindowOpen(platform::GameObject* window);
    void WindowOpen(const std::string& nameWindow);
    void WindowOpenLast();
    void WindowsHideAll();
    void CheckNewPages();
    void SetButtonsToWindows();
    void TestResolution();
    // Goes to the active window's back window; false when it has none (the caller may leave the scene).
    bool Back();

    void Start() override;
    // Re-tests the proportions when the screen changes size; Escape goes back one window.
    void Update() override;

    // The controller of the running menu scene, when there is one.
    static platform::Ref<InGame_MenuController> Instance;

  private:
    void Open(InGame_Window* window, const std::string& nameLookedFor);
    void Show(InGame_Window& window);
    int _screenW = 0;
    int _screenH = 0;
};

// Tablet proportions: height / width strictly below 1.7.
bool IsTabletProportions(int width, int height);

}  // namespace shell
