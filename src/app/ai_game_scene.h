#pragma once
// The scene "AiGame": the tap game in turns against the computer on one board, with the turn label, the
// player's score, a result window with both sides and the multiplayer recorder.
#include "app/scene_context.h"

namespace app {

void BuildAiGameScene(const SceneContext& context);

}  // namespace app
