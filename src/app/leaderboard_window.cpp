#include "app/leaderboard_window.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/menu_ui.h"
#include "app/signin_scene.h"
#include "app/ui_factory.h"
#include "i18n/localized_text.h"
#include "platform/input.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/world.h"
#include "shell/in_game_window.h"
#include "shell/leaderboard_screen.h"

namespace app {

using namespace platform;

namespace {

// The frame in which an end window's board was last closed: its Escape is not the game's any more.
std::uint64_t overlayClosedInFrame = ~std::uint64_t{0};
// The boards over end windows, of this scene and (gone by now) of earlier ones.
std::vector<Ref<GameObject>> overlays;

// The board over an end window: "Back" or Escape hide it again, back to the end window.
class LeaderboardOverlay : public Component {
  public:
    void Update() override {
        if (Input::GetKeyDown(KeyCode::Escape)) Close();
    }
    void Close() {
        overlayClosedInFrame = Time::frameCount();
        gameObject().SetActive(false);
    }
};

// The end window's button: under "Watch replay", or in its place while there is no replay to watch.
// The panel is as tall as the buttons shown need.
class FollowWatchReplay : public Component {
  public:
    Ref<GameObject> watch;
    Ref<UIRect> panel;
    Vec2 under{};
    Vec2 instead{};
    Rect panelUnder{};  // x, y: the panel's anchored position; width, height: its size
    Rect panelInstead{};
    void Update() override {
        if (!watch) return;
        const bool shown = watch->activeSelf();
        if (auto* rect = GetComponent<UIRect>()) rect->anchoredPosition = shown ? under : instead;
        if (!panel) return;
        const Rect& r = shown ? panelUnder : panelInstead;
        panel->anchoredPosition = {r.x, r.y};
        panel->size = {r.width, r.height};
    }
};

constexpr int kShownRows = 9;
constexpr float kRowHeight = 44.0f;
constexpr float kListTop = -128.0f;  // the first row's centre
constexpr float kNoteY = -183.0f;    // the line above the list: the day, the updating mark, the status
constexpr float kListX = -30.0f;
constexpr float kListWidth = 400.0f;

UIText& RowText(GameObject& row, const std::string& name, float x, float width, TextAlign alignment) {
    UIText& t =
        MakeLabel(row, name, "", UIAnchor::Center, {x, 0}, {width, kRowHeight - 6}, 24, palette::kTextDark);
    t.shadow = false;
    t.wrap = false;
    t.bestFit = true;
    t.minFontSize = kMinCaptionPx;
    t.alignment = alignment;
    return t;
}

// A row at (x, y) of its parent.
shell::LeaderboardRowView MakeRow(GameObject& parent, const std::string& name, float x, float y) {
    shell::LeaderboardRowView view;
    GameObject& row = MakeRect(parent, name, UIAnchor::Center, {x, y}, {kListWidth, kRowHeight - 2});
    view.row = &row;
    // A warm band behind the player's own row.
    UIImage& mark = MakeRect(row, "Mark", UIAnchor::Stretch, {}, {}).AddComponent<UIImage>();
    mark.color = Color::Rgb(255, 214, 92, 170);
    mark.raycastTarget = false;  // a drag on the own row moves the list too
    view.mark = &mark;
    view.place = &RowText(row, "Place", -160, 70, TextAlign::MiddleRight);
    view.name = &RowText(row, "Name", -10, 220, TextAlign::MiddleLeft);
    view.score = &RowText(row, "Score", 140, 110, TextAlign::MiddleRight);
    return view;
}

Button& SmallTab(GameObject& parent, const std::string& name, const std::string& caption, Vec2 position,
                 Vec2 size) {
    Button& b = MakeTextButton(parent, name, caption, position, size);
    // Tabs in plain case, their captions out to the rounded ends: "Blasen tippen" fits a third of the panel.
    UIText& label = *b.gameObject().FindChild("Label")->GetComponent<UIText>();
    label.fontSize = 24;
    label.upperCase = false;
    label.rect()->size.x = -8.0f;
    return b;
}

// Everything inside the window but its way back; returns the screen.
shell::LeaderboardScreen& BuildContent(GameObject& o) {
    auto& screen = o.AddComponent<shell::LeaderboardScreen>();
    MakeTitle(o, "Leaderboards", -405);

    // Three tabs a line: the modes on two, then the periods.
    auto place = [](std::size_t i) {
        return Vec2{-166.0f + 166.0f * static_cast<float>(i % 3),
                    -345.0f + 56.0f * static_cast<float>(i / 3) + (i >= 6 ? 8.0f : 0.0f)};
    };
    const Vec2 tabSize{164, 52};
    const auto& tabs = shell::LeaderboardTabs();
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        Button& tab = SmallTab(o, "Tab_" + tabs[i].mode, tabs[i].translationName, place(i), tabSize);
        const std::string mode = tabs[i].mode;
        tab.onClick.Add(&screen, "mode " + mode, [&screen, mode] { screen.OpenMode(mode); });
        screen.modeButtons.emplace_back(&tab);
    }
    Button& week = SmallTab(o, "ThisWeek", "This week", place(6), tabSize);
    week.onClick.Add(&screen, "week", [&screen] { screen.OpenPeriod("week"); });
    screen.weekButton = &week;
    Button& all = SmallTab(o, "AllTime", "All time", place(7), tabSize);
    all.onClick.Add(&screen, "all", [&screen] { screen.OpenPeriod("all"); });
    screen.allTimeButton = &all;
    Button& daily = SmallTab(o, "Daily", "Daily", place(8), tabSize);
    daily.onClick.Add(&screen, "daily", [&screen] { screen.OpenPeriod("day"); });
    screen.dailyButton = &daily;
    // The line above the list: the daily board's day on the left, the updating mark or what went wrong on
    // the right.
    UIText& day = MakeLabel(o, "Day", "", UIAnchor::Center, {-150, kNoteY}, {140, 26}, kMinCaptionPx,
                            palette::kTextDark);
    day.shadow = false;
    day.alignment = TextAlign::MiddleLeft;
    day.wrap = false;
    day.bestFit = true;
    day.minFontSize = kMinCaptionPx;
    screen.dayLine = &day;

    UIText& updating = MakeCaption(o, "Updating", "updating…", UIAnchor::Center, {130, kNoteY}, {200, 26},
                                   kMinCaptionPx, TextAlign::MiddleRight);
    updating.color = Color::Rgb(120, 110, 150);
    screen.updatingMark = &updating;

    // The list: drag it, or step it with the arrows beside it.
    GameObject& list =
        MakeRect(o, "List", UIAnchor::Center, {kListX, kListTop + kRowHeight * (kShownRows - 1) / 2},
                 {kListWidth, kRowHeight * kShownRows});
    auto& drag = list.AddComponent<shell::LeaderboardDrag>();
    drag.screen = &screen;
    drag.rowHeight = kRowHeight;
    for (int i = 0; i < kShownRows; ++i)
        screen.rows.push_back(
            // On the list, so that a drag that starts on a row moves it.
            MakeRow(list, "Row" + std::to_string(i), 0,
                    kRowHeight * (static_cast<float>(i) - (kShownRows - 1) / 2.0f)));
    Button& up = MakeSymbolButton(o, "ScrollUp", "▲", "Scroll up", {210, kListTop + 22}, {64, 64});
    up.onClick.Add(&screen, "up", [&screen] { screen.ScrollBy(-(kShownRows - 1)); });
    screen.scrollUp = &up;
    Button& down = MakeSymbolButton(o, "ScrollDown", "▼", "Scroll down",
                                    {210, kListTop + kRowHeight * (kShownRows - 1) - 22}, {64, 64});
    down.onClick.Add(&screen, "down", [&screen] { screen.ScrollBy(kShownRows - 1); });
    screen.scrollDown = &down;

    // Its translation name is set with what it says.
    UIText& status = MakeLabel(o, "Status", "", UIAnchor::Center, {60, kNoteY}, {320, 50}, kMinCaptionPx,
                               Color::Rgb(170, 60, 40));
    status.shadow = false;
    status.alignment = TextAlign::MiddleRight;
    status.wrap = true;
    screen.statusLine = &status;

    screen.ownRow = MakeRow(o, "OwnRow", kListX, kListTop + kRowHeight * kShownRows + 12);

    GameObject& invitation = MakeRect(o, "GuestInvitation", UIAnchor::Center, {0, 318}, {440, 70});
    MakeCaption(invitation, "Invitation", "Sign in to put your scores on the leaderboards", UIAnchor::Center,
                {0, -14}, {440, 30}, kMinCaptionPx);
    Button& signIn =
        MakeLinkButton(invitation, "SignIn", "Sign in", UIAnchor::Center, {0, 20}, {200, 32}, 22);
    signIn.gameObject().FindChild("Label")->GetComponent<UIText>()->alignment = TextAlign::MiddleCenter;
    signIn.onClick.Add(&screen, "sign in", [] {
        ShowSignInScreenNextTime();
        SceneManager::LoadScene("SignIn");
    });
    screen.guestInvitation = &invitation;
    return screen;
}

}  // namespace

bool EndWindowLeaderboardsTakeEscape() {
    std::erase_if(overlays, [](const Ref<GameObject>& o) { return !o.alive(); });
    const bool shown = std::any_of(overlays.begin(), overlays.end(),
                                   [](const Ref<GameObject>& o) { return o->activeSelf(); });
    return shown || overlayClosedInFrame == Time::frameCount();
}

shell::InGame_Window& BuildLeaderboardWindow(GameObject& menu) {
    auto& window = MakeWindow(menu, "Leaderboards", shell::MenuType::simple, {520, 900}, 0);
    window.backWindow = "Main";
    GameObject& o = window.gameObject();
    auto& screen = BuildContent(o);
    window.actionsOnOpen.Add(&screen, &shell::LeaderboardScreen::Reload);
    MakeMenuButton(o, "Back", "Back", {0, 398}, {260, 68}, shell::ButtonType::openLast);
    return window;
}

Button& AddEndWindowLeaderboards(GameObject& endWindow, const std::string& mode, Vec2 position) {
    Vec2 size{320, 76};
    // Under "Watch replay" when the end window has one, and in its place while it is hidden.
    GameObject* watch = endWindow.FindChild("WatchReplay");
    if (watch) {
        const UIRect* w = watch->GetComponent<UIRect>();
        size = w->size;
        position = {w->anchoredPosition.x, w->anchoredPosition.y + w->size.y + 14};
    }
    GameObject* panelObject = endWindow.FindChild("Panel");
    UIRect* panel = panelObject ? panelObject->GetComponent<UIRect>() : nullptr;
    // The panel as it must be to hold the button at y: grown downwards when the button would stick out.
    auto fitting = [&](float y) {
        Rect r{panel->anchoredPosition.x, panel->anchoredPosition.y, panel->size.x, panel->size.y};
        const float bottom = r.y + r.height / 2;
        const float needed = y + size.y / 2 + 30;
        if (needed > bottom) {
            r.height += needed - bottom;
            r.y += (needed - bottom) / 2;
        }
        return r;
    };
    const Rect panelInstead =
        panel && watch ? fitting(watch->GetComponent<UIRect>()->anchoredPosition.y) : Rect{};
    if (panel) {
        const Rect r = fitting(position.y);
        panel->anchoredPosition = {r.x, r.y};
        panel->size = {r.width, r.height};
    }
    Button& open = MakeButton(endWindow, "LeaderboardsButton", "", UIAnchor::Center, position, size);
    if (watch) {
        auto& place = open.gameObject().AddComponent<FollowWatchReplay>();
        place.watch = watch;
        place.under = position;
        place.instead = watch->GetComponent<UIRect>()->anchoredPosition;
        if (panel) {
            place.panel = panel;
            place.panelUnder = {panel->anchoredPosition.x, panel->anchoredPosition.y, panel->size.x,
                                panel->size.y};
            place.panelInstead = panelInstead;
        }
    }
    shell::LocalizedText::Set(*open.gameObject().FindChild("Label")->GetComponent<UIText>(), "Leaderboards");

    // The board sits over the end window on a canvas of its own, hidden until asked for.
    GameObject& overlay = MakeCanvas("LeaderboardOverlay", 30);
    GameObject& holder = MakeRect(overlay, "Leaderboards", UIAnchor::Stretch, {}, {});
    UIImage& dim = holder.AddComponent<UIImage>();
    dim.color = {0.03f, 0.02f, 0.12f, 0.62f};
    MakePanel(holder, "Panel", UIAnchor::Center, {0, 0}, {520, 900});
    auto& screen = BuildContent(holder);
    Button& back = MakeButton(holder, "Back", "", UIAnchor::Center, {0, 398}, {260, 68});
    shell::LocalizedText::Set(*back.gameObject().FindChild("Label")->GetComponent<UIText>(), "Back");
    auto& closer = holder.AddComponent<LeaderboardOverlay>();
    back.onClick.Add(&closer, &LeaderboardOverlay::Close);
    Ref<GameObject> shown(&holder);
    overlays.push_back(shown);
    holder.SetActive(false);
    open.onClick.Add(&open, "leaderboards", [shown, &screen, mode] {
        if (!shown) return;
        shown->SetActive(true);
        screen.OpenMode(mode);
    });
    return open;
}

}  // namespace app
