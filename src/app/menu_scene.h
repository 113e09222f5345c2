#pragma once
// The scene "Menu": the main window with every kind of play, the settings, the profile, the about window,
// and a developer window for --developer runs.
#include "app/scene_context.h"

namespace app {
void BuildMenuScene(const SceneContext& context);
}
