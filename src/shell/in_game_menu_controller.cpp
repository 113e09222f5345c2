/*
 * Runs a scene's menu: it registers the windows below it, moves buttons into their windows and
 * switches between windows. The WindowOpen overloads find a registered window and pass it to Open,
 * which hides the others, shows it and records it as active. WindowOpenLast and Back take the same
 * path, so they update that record too. Start must register windows and test the screen before the
 * first opening, and Update repeats the screen test when the size changes.
 */
#include "shell/in_game_menu_controller.h"

#include <nlohmann/json.hpp>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "platform/state_output.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_rect.h"
#include "shell/in_game_button.h"
#include "shell/in_game_window.h"

namespace shell {

using namespace platform;

Ref<InGame_MenuController> InGame_MenuController::Instance;

bool IsTabletProportions(int width, int height) {
    if (width <= 0) return false;
    // 1080 x 1920 gives about 1.78 and is not a tablet; 768 x 1024 gives about 1.33 and is. A
    // landscape screen is below 1.7 as well.
    return static_cast<double>(height) / static_cast<double>(width) < 1.7;
}

void InGame_MenuController::WindowsHideAll() {
    for (auto& w : windows)
        if (w.alive()) w->gameObject().SetActive(false);
}

// The alternative version is shown instead of the window's own object, which then stays inactive.
// All three conditions must hold, so a window without such a version uses its normal layout on
// tablets too.
void InGame_MenuController::Show(InGame_Window& window) {
    if (isIPad && window.useAlternativeVersionForIpad && window.alternativeVersionForIpad.alive()) {
        window.alternativeVersionForIpad->SetActive(true);
        return;
    }
    window.gameObject().SetActive(true);
}

void InGame_MenuController::Open(InGame_Window* window, const std::string& nameLookedFor) {
    WindowsHideAll();
    // Taken before windowActive is replaced below, as this is where WindowOpenLast returns to.
    windowLastOpened = windowActive;
    if (!window) {
        Log("Невозможно открыть окно! Окно с именем: <color=red>" + nameLookedFor +
            "</color>, несуществует!");
        return;
    }
    Show(*window);
    if (window->type == MenuType::loader) window->ShowWindowLoader();
    // Listeners run before windowActive is updated, so they still find the previous window there.
    window->actionsOnOpen.Invoke();
    windowActive = window;
    StateOutput::Emit({{"event", "window"}, {"name", window->name}});
}

// Matches by pointer, so a window that is not registered in windows counts as not found; its name
// is read just for the log message.
void InGame_MenuController::WindowOpen(InGame_Window* openWindow) {
    InGame_Window* found = nullptr;
    for (auto& w : windows)
        if (w.alive() && w.get() == openWindow) {
            found = w.get();
            break;
        }
    Open(found, openWindow && !openWindow->IsDestroyed() ? openWindow->name : std::string());
}

void InGame_MenuController::WindowOpen(GameObject* window) {
    // The component's name field is what the lookup compares, and it can differ from the object's
    // name, which serves only when there is no InGame_Window.
    auto* component = window ? window->GetComponent<InGame_Window>() : nullptr;
    WindowOpen(component ? component->name : (window ? window->name() : std::string()));
}

// With duplicate names, the window registered first wins.
void InGame_MenuController::WindowOpen(const std::string& nameWindow) {
    InGame_Window* found = nullptr;
    for (auto& w : windows)
        if (w.alive() && w->name == nameWindow) {
            found = w.get();
            break;
        }
    Open(found, nameWindow);
}

void InGame_MenuController::WindowOpenLast() {
    // Before a second opening there is nothing to go back to; the shown window stays rather than a blank
    // menu that no button could leave.
    if (!windowLastOpened.alive()) return;
    // This swaps two windows and is no history: after A then B it opens A and remembers B, so the
    // next call returns to B.
    WindowOpen(windowLastOpened.get());
}

bool InGame_MenuController::Back() {
    if (!windowActive.alive() || windowActive->backWindow.empty()) return false;
    WindowOpen(windowActive->backWindow);
    return true;
}

// Skips windows already in the list, so it can be called again after new ones are added, and
// existing entries keep their order.
void InGame_MenuController::CheckNewPages() {
    for (InGame_Window* w : gameObject().GetComponentsInChildren<InGame_Window>()) {
        bool known = false;
        for (auto& k : windows) known = known || k.get() == w;
        if (known) continue;
        w->menu = this;
        windows.emplace_back(w);
    }
}

void InGame_MenuController::SetButtonsToWindows() {
    const auto windowsNow = gameObject().GetComponentsInChildren<InGame_Window>();
    UIFrame frame;
    bool laidOut = false;
    for (InGame_Button* b : gameObject().GetComponentsInChildren<InGame_Button>()) {
        if (b->parentWindow.empty()) continue;
        InGame_Window* target = nullptr;
        for (InGame_Window* w : windowsNow)
            if (w->name == b->parentWindow) {
                target = w;
                break;
            }
        if (!target || b->gameObject().parent() == &target->gameObject()) continue;
        // The layout is built once, and only when some button really has to move.
        if (!laidOut) {
            UILayout::Build(frame);
            laidOut = true;
        }
        auto* rect = b->GetComponent<UIRect>();
        auto* parentRect = target->GetComponent<UIRect>();
        // Without both rectangles there is no position to carry over, so the button just changes
        // parent.
        if (!rect || !parentRect) {
            b->gameObject().SetParent(&target->gameObject());
            continue;
        }
        // Keeps its place on screen: pinned to the new parent's top-left corner where it was drawn.
        const Rect screen = rect->screenRect();
        const Rect parent = parentRect->screenRect();
        const Vec2 scale = parentRect->screenScale();
        b->gameObject().SetParent(&target->gameObject());
        rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
        // Screen pixels become parent units. With scale 2, a button 200 wide whose left edge is
        // 200 right of the parent's gets width 100, and with pivot 0.5 its x is 100 + 50 = 150. A
        // scale of zero or less counts as 1.
        const Vec2 size{screen.width / (scale.x > 0 ? scale.x : 1.0f),
                        screen.height / (scale.y > 0 ? scale.y : 1.0f)};
        rect->size = size;
        rect->anchoredPosition = {
            (screen.x - parent.x) / (scale.x > 0 ? scale.x : 1.0f) + rect->pivot.x * size.x,
            (screen.y - parent.y) / (scale.y > 0 ? scale.y : 1.0f) + rect->pivot.y * size.y};
    }
}

void InGame_MenuController::TestResolution() {
    _screenW = Screen::width();
    _screenH = Screen::height();
    isIPad = IsTabletProportions(_screenW, _screenH);
}

void InGame_MenuController::Start() {
    Instance = this;
    CheckNewPages();
    SetButtonsToWindows();
    TestResolution();
    if (!firstWindow.alive()) {
        LogError("Не установлена первая страница! Установите ее в InGame_MenuController");
        return;
    }
    // Passes the object's name, so the first window's name field must be equal to it.
    WindowOpen(firstWindow->name());
}

void InGame_MenuController::Update() {
    if (Screen::width() != _screenW || Screen::height() != _screenH) {
        const bool was = isIPad;
        TestResolution();
        // The shown window switches layout without counting as an opening.
        if (was != isIPad && windowActive.alive()) {
            InGame_Window& w = *windowActive;
            if (w.alternativeVersionForIpad.alive()) w.alternativeVersionForIpad->SetActive(false);
            w.gameObject().SetActive(false);
            Show(w);
        }
    }
    // The result is ignored: Escape does nothing in a window without a back window.
    if (Input::GetKeyDown(KeyCode::Escape)) Back();
}

}  // namespace shell
