#pragma once
// The scene "GunTutorial": a small fixed gun-game board, a pointing hand and a caption for each step (aim,
// see the preview, throw, make a match), "Skip", and the gun game at the end.
#include "app/scene_context.h"

namespace app {
void BuildGunTutorialScene(const SceneContext& context);
}
