#pragma once
// The pieces both tutorials show the same way: the top bar with its title and "Skip", and the pointing
// hand.
#include "platform/game_object.h"
#include "platform/ui/button.h"

namespace app {

// The bar, the "Tutorial" title and the "Skip" button at the top of canvas; returns "Skip".
platform::Button& BuildTutorialTopBar(platform::GameObject& canvas);
// The hand that points at the next step; its tip is the bottom middle of the returned object.
platform::GameObject& BuildTutorialHand(platform::GameObject& canvas);

}  // namespace app
