/*
 * Raises or zeroes the profile's three running totals for testing, writing each change straight to
 * the profile.
 */
#include "shell/profile_screen/debug_add_score.h"

#include "platform/log.h"

namespace bubbles {

void DebugAddScore::Awake() {
    _playerProfile.Initialization();
    classic = _playerProfile.ScoreClassic();
    arcade = _playerProfile.ScoreArcade();
    multiplayer = _playerProfile.ScoreMultiplayer();
}

void DebugAddScore::AddScore() {
    classic += 50;
    arcade += 50;
    multiplayer += 50;
    _playerProfile.SetScoreClassic(classic);
    _playerProfile.SetScoreArcade(arcade);
    _playerProfile.SetScoreMultiplayer(multiplayer);
}

// The copies are zeroed along with the profile; otherwise the next AddScore would bring the old
// totals back, plus 50.
void DebugAddScore::ClearScore() {
    platform::Log("CLEAR");
    classic = arcade = multiplayer = 0;
    _playerProfile.SetScoreClassic(0);
    _playerProfile.SetScoreArcade(0);
    _playerProfile.SetScoreMultiplayer(0);
    _playerProfile.SetRank(0);
    _playerProfile.Initialization();
}

}  // namespace bubbles
