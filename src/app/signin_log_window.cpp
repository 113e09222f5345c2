/*
 * Builds the sign-in log window once and hands its label to a SignInLogView, whose Update refills
 * it with the tail of the log when that has changed.
 */
#include "app/signin_log_window.h"

#include <string>

#include "app/menu_ui.h"
#include "app/ui_factory.h"
#include "platform/ui/ui_text.h"
#include "shell/in_game_window.h"
#include "shell/signin/auth_log.h"

namespace app {

using namespace platform;

namespace {

constexpr int kShownLines = 24;

// The log's last lines, as many as the window holds; follows every new line.
class SignInLogView : public Component {
  public:
    Ref<UIText> text;
    void Update() override {
        if (!text || !bubbles::AuthLog::ChangedSince(seen_)) return;
        const std::string all = bubbles::AuthLog::Text();
        size_t from = all.size();
        // Walks back from the end to the 25th newline and shows what follows it. With a trailing
        // newline that is exactly 24 lines, since the first newline met only closes the last line;
        // a shorter log stops at 0 and is shown whole.
        for (int lines = 0; from > 0 && lines <= kShownLines;) {
            if (all[--from] == '\n') ++lines;
        }
        text->text = all.substr(from == 0 ? 0 : from + 1);
    }

  private:
    int seen_ = -1;
};

}  // namespace

shell::InGame_Window& BuildSignInLogWindow(GameObject& menu) {
    auto& window = MakeWindow(menu, "SignInLog", shell::MenuType::simple, {500, 820}, 0);
    window.backWindow = "About";
    GameObject& o = window.gameObject();
    MakeTitle(o, "Sign-in log", -355);
    UIText& text = MakeLabel(o, "Text", "", UIAnchor::Center, {0, -20}, {440, 600}, 18, palette::kTextDark);
    text.alignment = TextAlign::UpperLeft;
    // Long entries wrap, so 24 log lines can fill more than 24 rows.
    text.wrap = true;
    text.shadow = false;
    o.AddComponent<SignInLogView>().text = &text;
    MakeMenuButton(o, "Back", "Back", {0, 330}, {260, 76}, shell::ButtonType::openLast);
    return window;
}

}  // namespace app
