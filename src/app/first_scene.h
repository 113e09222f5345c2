#pragma once
// The start scene "First": sets up what lives for the whole run (the sound manager, the scene switcher,
// the art and sound catalogues, the avatar and rank catalogues, the first-run language), shows the
// branded loader and goes on.
#include <string>

#include "app/scene_context.h"

namespace app {
void BuildFirstScene(const SceneContext& context);
// The scene First goes on to; set before First loads. Empty: the loader, then "SignIn".
void SetSceneAfterFirst(const std::string& name);
}  // namespace app
