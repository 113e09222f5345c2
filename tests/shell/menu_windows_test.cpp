// Menu windows: opening by name, object and component, going back, loader windows, a missing window,
// a missing first window, tablet proportions and buttons moved under their windows.
#include <gtest/gtest.h>

#include <string>

#include "../i18n/shell_fixture.h"
#include "platform/input.h"
#include "platform/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/video.h"
#include "shell/in_game_button.h"
#include "shell/in_game_menu_controller.h"
#include "shell/in_game_window.h"

using namespace platform;
using shell::ButtonType;
using shell::InGame_Button;
using shell::InGame_MenuController;
using shell::InGame_Window;
using shell::MenuType;

namespace {

// Builds a small menu of named windows in a registered scene, loads it, and drives it through
// controller calls, button presses, an injected key and elapsed frames. The controller gathers its
// windows when it starts, and the tests then compare the visible windows, the active one and the
// last opened one as short strings of names. Load has to run before menu is used, because it takes
// that pointer from the controller's static instance. The proportion rule behind the tablet layout
// is also checked directly, without a scene.
GameObject& Window(GameObject& menu, const std::string& name) {
    GameObject& o = World::Get().CreateObject(name, &menu);
    o.AddComponent<UIRect>().Stretch();
    o.AddComponent<InGame_Window>();
    return o;
}

// The Button takes the press and the InGame_Button on the same object turns it into a window
// action. `opens` may be null for a type that needs no target, as with openLast.
GameObject& MenuButton(GameObject& parent, const std::string& name, ButtonType type, GameObject* opens,
                       Vec2 position) {
    GameObject& o = World::Get().CreateObject(name, &parent);
    o.AddComponent<UIRect>(UIAnchor::TopLeft, position, Vec2{100, 50});
    o.AddComponent<UIImage>();
    o.AddComponent<Button>();
    auto& b = o.AddComponent<InGame_Button>();
    b.currentType = type;
    b.openWindow = opens;
    return o;
}

}  // namespace

class MenuWindowsTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        UIEventSystem::Install();
    }

    // Windows A, B, C and the loader L (2 s, then C); the first window is A unless told otherwise.
    void Load(bool withFirst = true) {
        // withFirst is copied into the builder, but loaderReady is read through `this` when the
        // scene is built, so a test has to set it before calling Load.
        SceneManager::Register("Menu", [this, withFirst] {
            GameObject& root = World::Get().CreateObject("Menu");
            root.AddComponent<Canvas>();
            GameObject& a = Window(root, "A");
            GameObject& b = Window(root, "B");
            GameObject& c = Window(root, "C");
            GameObject& l = Window(root, "L");
            auto& loader = *l.GetComponent<InGame_Window>();
            loader.type = MenuType::loader;
            loader.waitingTime = 2.0f;
            loader.nextOpenWindow = &c;
            // The callback follows the pointer at the time it is called, so a test can flip its
            // bool while the loader is shown. Without loaderReady the callback stays empty and
            // time alone decides.
            if (loaderReady) loader.readyToLeave = [this] { return *loaderReady; };
            MenuButton(a, "ToB", ButtonType::open, &b, {0, 0});
            MenuButton(b, "Last", ButtonType::openLast, nullptr, {0, 0});
            auto& menu = root.AddComponent<InGame_MenuController>();
            if (withFirst) menu.firstWindow = &a;
        });
        SceneManager::LoadSceneNow("Menu");
        // The controller starts in this frame: it collects its windows and opens the first one, if
        // there is one.
        world().RunFrame();
        menu = InGame_MenuController::Instance.get();
    }

    // When set, what the loader waits for besides its time.
    const bool* loaderReady = nullptr;

    // Joins the names in the order of menu->windows, so "ABCL" means that all four are active at
    // once and "" that none is. An alternative layout object is not in that list and has to be
    // checked separately.
    std::string Shown() const {
        std::string shown;
        for (auto& w : menu->windows)
            if (w->gameObject().activeSelf()) shown += w->name;
        return shown;
    }
    // A dash means that the handle holds no live window, which keeps this case apart from a window
    // with an empty name.
    std::string Active() const { return menu->windowActive.alive() ? menu->windowActive->name : "-"; }
    std::string Last() const { return menu->windowLastOpened.alive() ? menu->windowLastOpened->name : "-"; }
    // Presses a button of the shown window.
    void Click(const std::string& button) {
        // The fatal check returns from Click alone, so the calling test is marked failed but goes
        // on with its next statement.
        GameObject* o = World::Get().Find(button);
        ASSERT_NE(o, nullptr) << button << " is not on screen";
        o->GetComponent<Button>()->Press();
    }

    InGame_MenuController* menu = nullptr;
};

TEST_F(MenuWindowsTest, StartCollectsTheWindowsAndOpensTheFirst) {
    Load();
    ASSERT_EQ(menu->windows.size(), 4u);
    EXPECT_EQ(Shown(), "A");
    EXPECT_EQ(Active(), "A");
    EXPECT_EQ(Last(), "-");
}

// Going back swaps two windows and does not unwind a history. From B with A as the last one, the
// step shows A and makes B the last, so the next step returns to B.
TEST_F(MenuWindowsTest, OpenLastGoesBackAndForth) {
    Load();
    Click("ToB");
    EXPECT_EQ(Shown(), "B");
    Click("Last");
    EXPECT_EQ(Shown(), "A");
    EXPECT_EQ(Last(), "B");
    menu->WindowOpenLast();
    EXPECT_EQ(Shown(), "B");
    EXPECT_EQ(Last(), "A");
}

TEST_F(MenuWindowsTest, OpenLastBeforeASecondOpeningKeepsTheWindowShown) {
    Load();
    menu->WindowOpenLast();
    EXPECT_EQ(Shown(), "A");
    EXPECT_EQ(Active(), "A");
}

TEST_F(MenuWindowsTest, TheThreeFormsOpenTheSameWindow) {
    Load();
    // The list follows the order in which the scene created the windows, so index 1 is B.
    GameObject* b = &menu->windows[1]->gameObject();
    menu->WindowOpen(b);
    EXPECT_EQ(Active(), "B");
    menu->WindowOpen(std::string("C"));
    EXPECT_EQ(Active(), "C");
    menu->WindowOpen(b->GetComponent<InGame_Window>());
    EXPECT_EQ(Shown(), "B");
}

TEST_F(MenuWindowsTest, AMissingWindowLeavesEveryWindowHiddenAndNamesIt) {
    Load();
    menu->WindowOpen(std::string("Nowhere"));
    EXPECT_EQ(Shown(), "");
    // The shown window is hidden and recorded as the last one although the lookup fails, while the
    // active handle is not replaced. Both therefore name A with nothing on screen.
    EXPECT_EQ(Active(), "A");
    EXPECT_EQ(Last(), "A");
    EXPECT_EQ(CountLines(LogLevel::Info,
                         "Невозможно открыть окно! Окно с именем: <color=red>Nowhere</color>, несуществует!"),
              1);
}

TEST_F(MenuWindowsTest, TwoWindowsOfOneNameOpenTheFirstFound) {
    Load();
    menu->windows[1]->name = "A";  // B now shares A's name, after it in the hierarchy
    menu->WindowOpen(std::string("A"));
    EXPECT_EQ(Active(), "A");
    // Both windows answer to the name A by now, so the check by name cannot tell them apart and
    // the pointers have to.
    EXPECT_EQ(menu->windowActive.get(), menu->windows[0].get());
}

TEST_F(MenuWindowsTest, ALoaderOpensItsNextWindowAfterItsWait) {
    Load();
    menu->WindowOpen(std::string("L"));
    // 1.9 s stays short of the 2 s wait and the next 0.2 s carries it to 2.1 s, so the result does
    // not hang on one exact frame.
    RunFor(1.9f);
    EXPECT_EQ(Shown(), "L");
    RunFor(0.2f);
    EXPECT_EQ(Shown(), "C");
    EXPECT_EQ(Last(), "L");
}

TEST_F(MenuWindowsTest, ALoaderLeavesOnceItsNextWindowIsReadyAndAtItsLongestWaitWhenNever) {
    bool ready = false;
    loaderReady = &ready;
    Load();
    menu->WindowOpen(std::string("L"));
    RunFor(1.0f);
    EXPECT_EQ(Shown(), "L") << "left before the next window was ready";
    ready = true;
    // About 1 s has passed, well under the longest wait of 2 s, so reaching C within two frames
    // comes from the flag and not from the time.
    world().RunFrames(2);
    EXPECT_EQ(Shown(), "C");

    ready = false;
    // Opening the loader again starts its wait afresh. With the flag back at false, the 2 s limit
    // is what lets it go.
    menu->WindowOpen(std::string("L"));
    RunFor(2.1f);
    EXPECT_EQ(Shown(), "C") << "a next window that never gets ready does not hold the loader longer";
}

TEST_F(MenuWindowsTest, ALoaderLeftBeforeItsWaitDoesNotPullThePlayerBack) {
    Load();
    menu->WindowOpen(std::string("L"));
    RunFor(1.0f);
    menu->WindowOpen(std::string("B"));
    // 1.0 s and 1.5 s make 2.5 s since the loader opened, past its 2 s. A wait that was still
    // running would have brought up C.
    RunFor(1.5f);
    EXPECT_EQ(Shown(), "B");
}

TEST_F(MenuWindowsTest, NoFirstWindowIsAnErrorAndOpensNothing) {
    Load(false);
    EXPECT_EQ(Active(), "-");
    // The windows are created active, and opening one is what hides the others, so with no opening
    // all four stay visible.
    EXPECT_EQ(Shown(), "ABCL");
    EXPECT_EQ(
        CountLines(LogLevel::Error, "Не установлена первая страница! Установите ее в InGame_MenuController"),
        1);
}

TEST_F(MenuWindowsTest, ActionsOnOpenRunOnEveryOpening) {
    Load();
    int runs = 0;
    menu->windows[1]->actionsOnOpen.Add(nullptr, "count", [&runs] { ++runs; });
    Click("ToB");
    // Opening A in between makes the next press a second opening of B, so a count of 2 shows that
    // the action is kept after its first run.
    menu->WindowOpen(std::string("A"));
    Click("ToB");
    EXPECT_EQ(runs, 2);
}

TEST_F(MenuWindowsTest, EscapeGoesToTheBackWindow) {
    Load();
    // The way back is given by name and belongs to the window. B gets one here and A has none.
    menu->windows[1]->backWindow = "A";
    Click("ToB");
    Input::InjectKeyDown(KeyCode::Escape);
    world().RunFrame();
    EXPECT_EQ(Shown(), "A");
    // The first window has nowhere to go back to and stays.
    Input::InjectKeyUp(KeyCode::Escape);
    // The release just before makes this a new press and not a key that is still held.
    Input::InjectKeyDown(KeyCode::Escape);
    world().RunFrames(2);
    EXPECT_EQ(Shown(), "A");
}

TEST_F(MenuWindowsTest, TabletProportionsShowTheAlternativeLayoutAndFollowAResize) {
    VideoOptions tablet;
    tablet.headless = true;
    // 1024 / 768 is about 1.33, which is under the 1.7 limit. The size has to be in place before
    // Load, since the menu is expected to know its proportions right after it.
    tablet.width = 768;
    tablet.height = 1024;
    ASSERT_TRUE(Video::Init(tablet));
    Load();
    InGame_Window& b = *menu->windows[1];
    // A plain object without an InGame_Window, made after the menu collected its list, so Shown
    // would not report it and its active state is read directly.
    GameObject& wide = World::Get().CreateObject("WideB", &menu->gameObject());
    wide.AddComponent<UIRect>().Stretch();
    b.useAlternativeVersionForIpad = true;
    b.alternativeVersionForIpad = &wide;
    wide.SetActive(false);
    EXPECT_TRUE(menu->isIPad);
    Click("ToB");
    EXPECT_TRUE(wide.activeSelf());
    EXPECT_FALSE(b.gameObject().activeSelf());

    // The screen turns to phone proportions: the shown window swaps to its own layout.
    VideoOptions phone;
    // Width and height stay at the defaults of VideoOptions, which the checks below expect to be
    // phone proportions.
    phone.headless = true;
    ASSERT_TRUE(Video::Init(phone));
    world().RunFrame();
    EXPECT_FALSE(menu->isIPad);
    EXPECT_FALSE(wide.activeSelf());
    EXPECT_TRUE(b.gameObject().activeSelf());
    Video::Shutdown();
}

TEST(TabletProportionsTest, HeightOverWidthBelowOnePointSeven) {
    struct Case {
        int width, height;
        bool tablet;
    };
    for (const Case c : {Case{1080, 1920, false}, Case{1536, 2048, true}, Case{1000, 1700, false},
                         Case{540, 960, false}, Case{960, 540, true}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(shell::IsTabletProportions(c.width, c.height), c.tablet);
    }
}
