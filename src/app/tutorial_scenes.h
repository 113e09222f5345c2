#pragma once
// The tutorial scenes: a small fixed board, a pointing hand and a caption for each step, "Skip", and the
// game itself at the end.
#include "app/scene_context.h"

namespace app {
void BuildTapTutorialScene(const SceneContext& context);
}
