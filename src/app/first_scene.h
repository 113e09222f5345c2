#pragma once
// The start scene "First": sets up what lives for the whole run (the sound manager, the avatar and rank
// catalogues) and goes on.
#include <string>

namespace app {
void BuildFirstScene();
// The scene First goes on to; set before First loads.
void SetSceneAfterFirst(const std::string& name);
}  // namespace app
