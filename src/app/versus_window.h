#pragma once
// What the two scenes of a match against an opponent (the computer, another player) share on screen: the
// turn label where the single-player hint sits, and the result window with both sides.
#include <string>

#include "platform/game_object.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace app {

// One side of the result window: avatar with its rank badge, name and score.
struct SideViews {
    platform::UIImage* avatar;
    platform::UIImage* rank;
    platform::UIText* name;
    platform::UIText* score;
};

struct VersusWindow {
    platform::GameObject* holder;  // on its own canvas, above the board and the top bar
    platform::GameObject* window;  // hidden until the end
    platform::GameObject* win;
    platform::GameObject* lose;
    platform::GameObject* draw;
    SideViews my;
    SideViews other;
};

// Hides the hint and puts the turn label in its place.
platform::UIText& MakeTurnLabel(platform::GameObject& hud);
// The result window under a new object named holderName.
VersusWindow BuildVersusWindow(const std::string& holderName);

// Hands the window's parts to a result message (the computer's or the online one: same fields).
template <typename Message>
void WireVersusWindow(Message& message, const VersusWindow& v) {
    message._messageEndGame = v.window;
    message._win = v.win;
    message._lose = v.lose;
    message._draw = v.draw;
    message._avatarMy = v.my.avatar;
    message._rankMy = v.my.rank;
    message._nameMy = v.my.name;
    message._textScoreMy = v.my.score;
    message._avatarOther = v.other.avatar;
    message._rankOther = v.other.rank;
    message._nameOther = v.other.name;
    message._textScoreOther = v.other.score;
}

}  // namespace app
