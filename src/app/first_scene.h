#pragma once
// The start scene "First": sets up what lives for the whole run (the sound manager, the avatar and rank
// catalogues) and goes on.
#include <string>

namespace app {
// waitForMusic: the music loop is ready before the scene goes on (headless runs, repeatable to the frame);
// otherwise it starts once a worker has made it.
void BuildFirstScene(bool waitForMusic);
// The scene First goes on to; set before First loads.
void SetSceneAfterFirst(const std::string& name);
}  // namespace app
