#pragma once
// The scene "AiGame": the tap game in turns against the computer on one board, with the turn label, the
// player's score, a result window with both sides and the multiplayer recorder.
namespace app {

void BuildAiGameScene();

}  // namespace app
