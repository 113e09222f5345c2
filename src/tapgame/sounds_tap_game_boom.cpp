/*
 * Subscribes once, in Start, to the tap controller's pop event and answers each raise with one
 * sound.
 */
#include "tapgame/sounds_tap_game_boom.h"

#include "platform/world.h"
#include "sound/sounds_play.h"
#include "tapgame/bubble_tap_game_controller.h"

namespace bubbles {

void SoundsTapGameBoom::Start() {
    if (!_bubbleTapGameController.alive()) _bubbleTapGameController = BubbleTapGameController::instance;
    if (!_soundsPlay.alive()) _soundsPlay = platform::FindObjectOfType<shell::SoundsPlay>();
    if (_bubbleTapGameController.alive())
        pops_ = _bubbleTapGameController->OnDestroy.Subscribe(this, &SoundsTapGameBoom::PlayBoomSound);
}

void SoundsTapGameBoom::PlayBoomSound() {
    // Without a sound player or its manager the pop stays silent and the game goes on.
    if (!_soundsPlay.alive() || !_soundsPlay->manager()) return;
    _soundsPlay->PlaySound("boom1");
}

}  // namespace bubbles
