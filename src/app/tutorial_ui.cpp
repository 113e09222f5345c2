/*
 * Builds the tutorial's top bar and pointing hand, leaving behaviour to the caller, who connects
 * "Skip" and moves the hand.
 */
#include "app/tutorial_ui.h"

#include "app/menu_ui.h"
#include "app/ui_factory.h"
#include "i18n/localized_text.h"
#include "platform/ui/ui_rect.h"

namespace app {

using namespace platform;

Button& BuildTutorialTopBar(GameObject& canvas) {
    MakePanel(canvas, "TopBar", UIAnchor::Top, {0, 10}, {516, 92});
    auto& title = MakeLabel(canvas, "Title", "", UIAnchor::Top, {-110, 26}, {250, 60}, 34, palette::kAccent);
    title.outline = true;
    title.outlineColor = Color::Rgb(150, 70, 20);
    shell::LocalizedText::Set(title, "Tutorial");
    return MakeTextButton(canvas, "Skip", "Skip", {-24, 24}, {230, 64}, UIAnchor::TopRight);
}

GameObject& BuildTutorialHand(GameObject& canvas) {
    UIText& hand = MakeLabel(canvas, "Hand", "\u261D", UIAnchor::TopLeft, {}, {100, 100}, 84);
    // Half the width and y 0: the anchored position set by the guide places the middle of that
    // edge, not a corner of the 100 by 100 box.
    hand.GetComponent<UIRect>()->pivot = {0.5f, 0.0f};
    hand.outline = true;
    hand.outlineColor = Color::Rgb(52, 40, 96);
    hand.outlineWidth = 3;
    return hand.gameObject();
}

}  // namespace app
