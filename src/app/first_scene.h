#pragma once
// The start scene "First": sets up what lives for the whole run (the sound manager, the scene switcher,
// the art, avatar and rank catalogues, the first-run language), shows the branded loader and goes on.
#include <string>

#include "app/scene_context.h"

namespace app {
// Headless runs (context.options.headless) have the music loop ready before the scene goes on
// (repeatable to the frame); otherwise it starts once a worker has made it.
void BuildFirstScene(const SceneContext& context);
// The scene First goes on to; set before First loads. Empty: the loader, then "SignIn".
void SetSceneAfterFirst(const std::string& name);
}  // namespace app
