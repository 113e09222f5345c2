/*
 * Builds the menu's about window from captions, a version label and buttons, and along with it the
 * sign-in log window that one of its links opens. Positions are offsets from the window's centre
 * with y growing downwards, so the title sits at -318 and the log link at 340, within the half
 * height of 375.
 */
#include "app/about_window.h"

#include <string>

#include "app/brand.h"
#include "app/documents.h"
#include "app/menu_ui.h"
#include "app/signin_log_window.h"
#include "app/ui_factory.h"
#include "i18n/localized_text.h"
#include "platform/system.h"
#include "shell/get_app_version.h"
#include "shell/in_game_window.h"
#include "shell/open_url.h"

namespace app {

using namespace platform;

shell::InGame_Window& BuildAboutWindow(GameObject& menu) {
    auto& window = MakeWindow(menu, "About", shell::MenuType::help, {470, 750}, 10);
    window.backWindow = "Main";
    GameObject& o = window.gameObject();
    MakeTitle(o, "About", -318);
    MakeLogo(o, {0, -190}, 0.8f);
    UIText& text = MakeCaption(o, "Text", "About text", UIAnchor::Center, {0, -50}, {400, 120}, 22);
    text.bestFit = true;

    // Caption and version meet near the middle: the caption's right edge is at -84 + 80 = -4 and
    // the version's left edge at 80 - 70 = 10, which leaves a gap of 14.
    MakeCaption(o, "VersionCaption", "Version", UIAnchor::Center, {-84, 40}, {160, 36}, 22,
                TextAlign::MiddleRight);
    UIText& version =
        MakeLabel(o, "Version", "", UIAnchor::Center, {80, 40}, {140, 36}, 22, palette::kTextDark);
    version.shadow = false;
    version.alignment = TextAlign::MiddleLeft;
    o.AddComponent<shell::GetAppVersion>()._currentVersion = &version;

    Button& manual = MakeTextButton(o, "Manual", "Manual", {0, 130}, {300, 70});
    auto& link = o.AddComponent<shell::OpenURL>();
    link._url = ManualAddress();
    // The captured reference is to the component on the window object, not to a local, so it stays
    // valid after this function returns.
    manual.onClick.Add(&link, "open", [&link] { link.OpenLink(); });

    MakeMenuButton(o, "Back", "Back", {0, 270}, {260, 76}, shell::ButtonType::openLast);

    // The sign-in log is for whoever looks into a failed sign-in: a small link, out of the way.
    auto& log = BuildSignInLogWindow(menu);
    Button& logLink =
        MakeLinkButton(o, "SignInLogLink", "Sign-in log", UIAnchor::Center, {100, 340}, {240, 30}, 20);
    auto& opens = logLink.gameObject().AddComponent<shell::InGame_Button>();
    opens.openWindow = &log.gameObject();
    return window;
}

}  // namespace app
