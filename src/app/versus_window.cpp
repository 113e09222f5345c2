/*
 * Builds the on-screen parts of a match against an opponent and returns them for other code to
 * drive. One entry point adds a turn label to an existing HUD object; the other creates a result
 * window that starts hidden, with a title per outcome and the same views for both sides. Names,
 * avatars and scores are only placeholders here. The turn label also gets a small component that
 * hides it when the match ends.
 */
#include "app/versus_window.h"

#include "app/tapgame_scenes.h"
#include "app/ui_factory.h"
#include "match/bubble_global_game_state.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"
#include "platform/world.h"

namespace app {

using namespace platform;

namespace {

// Nobody's turn once the match is over: the turn line goes.
class HideAtMatchEnd : public Component {
  public:
    // Subscribes only if the game state already exists when this runs; otherwise the turn line
    // stays up after the end.
    void Start() override {
        if (auto& state = bubbles::BubbleGlobalGameState::Instance; state.alive())
            endGame_ = state->OnEndGame.Subscribe(this, &HideAtMatchEnd::Hide);
    }

  private:
    void Hide() { gameObject().SetActive(false); }
    Subscription endGame_;
};

// x is the centre of the side. With -115 and 115 the 190-wide names span -210 to -20 and 20 to
// 210, inside the 480-wide panel and clear of each other.
SideViews Side(GameObject& window, const std::string& prefix, float x) {
    MakePanel(window, prefix + "Frame", UIAnchor::Center, {x, -95}, {150, 150});
    UIImage& avatar =
        MakeImage(window, prefix + "Avatar", "avatar_0", UIAnchor::Center, {x, -95}, {132, 132});
    UIImage& rank = MakeImage(window, prefix + "Rank", "rank_0", UIAnchor::Center, {x + 52, -40}, {56, 56});
    UIText& name =
        MakeLabel(window, prefix + "Name", "", UIAnchor::Center, {x, 2}, {190, 36}, 22, palette::kTextDark);
    name.shadow = false;
    // A long name must stay on one line, so wrapping is off and the text may shrink from 22 down
    // to 12.
    name.bestFit = true;
    name.wrap = false;
    name.minFontSize = 12;
    UIText& score = MakeLabel(window, prefix + "Score", "00000000", UIAnchor::Center, {x, 44}, {190, 44}, 30,
                              palette::kTextDark);
    score.shadow = false;
    return {&avatar, &rank, &name, &score};
}

GameObject& ResultTitle(GameObject& window, const std::string& name, const std::string& translationName,
                        Color color) {
    UIText& title = MakeLabel(window, name, "", UIAnchor::Center, {0, -225}, {420, 60}, 44, color);
    title.outline = true;
    title.outlineColor = Color::Rgb(90, 40, 60);
    Localized(title, translationName);
    return title.gameObject();
}

}  // namespace

UIText& MakeTurnLabel(GameObject& hud) {
    if (GameObject* hint = hud.FindChild("Hint")) hint->SetActive(false);
    GameObject& block = MakeRect(hud, "Turn", UIAnchor::Stretch, {}, {});
    MakePanel(block, "TurnPanel", UIAnchor::Bottom, {0, -2}, {300, 44});
    UIText& label =
        MakeLabel(block, "TurnText", "", UIAnchor::Bottom, {0, -4}, {280, 40}, 24, palette::kTextDark);
    // Sits on the block rather than the label, so the panel and the text vanish together.
    block.AddComponent<HideAtMatchEnd>();
    label.shadow = false;
    label.bestFit = true;
    label.wrap = false;
    Localized(label, "Your turn");
    return label;
}

VersusWindow BuildVersusWindow(const std::string& holderName) {
    World& w = World::Get();
    GameObject& holder = w.CreateObject(holderName);
    holder.AddComponent<Canvas>(10);
    GameObject& window = w.CreateObject("ResultWindow", &holder);
    window.SetActive(false);
    window.AddComponent<UIRect>().Stretch();
    auto& dim = window.AddComponent<UIImage>();
    dim.color = {0.03f, 0.02f, 0.12f, 0.62f};  // catches every tap so the board rests under the window

    MakePanel(window, "Panel", UIAnchor::Center, {0, -20}, {480, 540});
    VersusWindow v{&holder, &window, nullptr, nullptr, nullptr, {}, {}};
    // The three titles share one position, so whoever shows the window must leave just one of them
    // active.
    v.win = &ResultTitle(window, "Win", "You win!", palette::kAccent);
    v.lose = &ResultTitle(window, "Lose", "You lose!", Color::Rgb(150, 190, 255));
    v.draw = &ResultTitle(window, "Draw", "Draw!", Color::Rgb(255, 170, 220));
    v.my = Side(window, "My", -115);
    v.other = Side(window, "Other", 115);
    UIText& versus =
        MakeLabel(window, "Versus", "VS", UIAnchor::Center, {0, -95}, {60, 40}, 30, palette::kAccent);
    versus.outline = true;
    versus.outlineColor = Color::Rgb(150, 70, 20);
    return v;
}

}  // namespace app
