/*
 * Runs an arcade match: it builds the helper systems around one field, fills the field, loads the
 * first shot and reacts to events until the game is over. Frame updates poll input and move the
 * shot, while fixed steps drive the descent and the new rows. A bubble added to the field triggers
 * the removal of matches or a blast, then of whatever is left hanging; a shot that stops brings
 * the next one. Activate and Deactivate switch the systems and the event subscriptions together.
 */
#include "arcade/game_controller.h"

#include <cstdio>

#include "arcade/ball_destroy_checker.h"
#include "arcade/bubble_generator.h"
#include "arcade/bubble_moved_down_system.h"
#include "arcade/create_line_system.h"
#include "arcade/fall_ball_checker.h"
#include "arcade/game_field.h"
#include "arcade/game_score.h"
#include "arcade/input_system.h"
#include "arcade/moved_bubble_controller.h"
#include "arcade/normalized_input_system.h"
#include "arcade/visualize_trajectory_controller.h"
#include "platform/prefs.h"
#include "sound/sounds_play.h"

namespace arcade {

// The field of every arcade match.
constexpr int kColumns = 6;
// Row 9 has to stay empty: a descent that would move a bubble from row 8 into it ends the match.
constexpr int kRows = 10;
// Contact distance between centres and the size that finds a flying bubble's centre, world units.
constexpr float kContactDistance = 0.36f;
constexpr float kCentreSize = 0.45f;
// The blast covers X - 2 to X + 1 and Y - 2 to Y + 1, so it is not centred: a bomb at column 3,
// row 5 clears columns 1 to 4 and rows 3 to 6.
constexpr int kBlastRadius = 2;

GameController::GameController() = default;
GameController::~GameController() = default;

void GameController::Start() {
    if (platform::Prefs::HasKey("bubbleCount")) _variantBubbles = platform::Prefs::GetInt("bubbleCount");
    GameScore::Score = 0;
    _startPoint = _spawnPoint.alive() ? _spawnPoint->position() : gameObject().position();
    // Leaving here keeps the systems null, which Update, FixedUpdate and Activate all test for, so
    // the controller stays idle.
    if (!_gameField.alive() || !_bubbleGenerator.alive()) return;
    _gameField->Init(kColumns, kRows, _bubbleSize, {0.0f, 0.0f});
    _bubbleGenerator->Init(_variantBubbles, _soundsPlay.get());

    _inputSystem = std::make_unique<InputSystem>();
    _normalizedInputSystem = std::make_unique<NormalizedInputSystem>(*_inputSystem, _minSin, _startPoint);
    _bubbleMovedDown = std::make_unique<BubbleMovedDownSystem>(static_cast<float>(_tickDown), *_gameField);
    _createLineSystem =
        std::make_unique<CreateLineSystem>(static_cast<float>(_tickDown), *_gameField, *_bubbleGenerator);
    _movedBubbleController = std::make_unique<MovedBubbleController>(
        *_gameField, *_normalizedInputSystem, _startPoint, kContactDistance, kCentreSize);
    _destroyChecker = std::make_unique<BallDestroyChecker>(*_gameField);
    _fallBallChecker = std::make_unique<FallBallChecker>(*_gameField);
    if (_trajectory.alive())
        _trajectory->Init(_normalizedInputSystem.get(), _movedBubbleController.get(), _startPoint);
    StartGenerate();
}

void GameController::StartGenerate() {
    if (presetField) {
        for (const PresetBubble& p : *presetField)
            _gameField->SetBubble(p.cell, _bubbleGenerator->Create(p.type, p.bomb), false);
    } else {
        // The generator draws one kind per call, so with a fixed seed this loop order decides
        // which cell gets which kind.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < _gameField->Width(); ++x)
                _gameField->SetBubble({x, y}, _bubbleGenerator->GetBubble(), false);
    }
    _movedBubbleController->SetNewBubble(_bubbleGenerator->GetNext());
    // Comes last, so the match handler is not yet subscribed while the starting bubbles are
    // placed.
    Activate();
}

void GameController::Activate() {
    // The flag keeps a second call from subscribing the handlers twice.
    if (active_ || !_movedBubbleController) return;
    active_ = true;
    _normalizedInputSystem->Activate();
    if (_trajectory.alive()) _trajectory->Activate();
    _movedBubbleController->Activate();
    _createLineSystem->Activate();
    _bubbleMovedDown->Activate();
    _gameField->GameOver.Add(this, &GameController::GameFieldOnGameOver);
    _gameField->AddBubble.Add(this, &GameController::GameFieldOnAddBubble);
    _movedBubbleController->StopMove.Add(this, &GameController::MovedBubbleControllerOnStopMove);
}

void GameController::Deactivate() {
    if (!active_) return;
    active_ = false;
    _normalizedInputSystem->Deactivate();
    if (_trajectory.alive()) _trajectory->Deactivate();
    _movedBubbleController->Deactivate();
    _createLineSystem->Deactivate();
    _bubbleMovedDown->Deactivate();
    // The field is a separate object and may already be gone when OnDestroy calls this.
    if (_gameField.alive()) {
        _gameField->GameOver.Remove(this, &GameController::GameFieldOnGameOver);
        _gameField->AddBubble.Remove(this, &GameController::GameFieldOnAddBubble);
    }
    _movedBubbleController->StopMove.Remove(this, &GameController::MovedBubbleControllerOnStopMove);
}

void GameController::OnDestroy() { Deactivate(); }

float GameController::DescentProgress() const {
    return _bubbleMovedDown && periodic ? _bubbleMovedDown->Progress() : 0.0f;
}

void GameController::Update() {
    if (!_inputSystem) return;
    _inputSystem->Update();
    _movedBubbleController->Update();
}

void GameController::FixedUpdate() {
    if (!_bubbleMovedDown || !periodic) return;
    // The descent must run before the new row: both count the same period, and moving down first
    // frees row 0. In the other order the new bubbles would land below the old ones. If the
    // descent ends the match, Deactivate has already switched the row system off, so no row
    // follows.
    _bubbleMovedDown->Update();
    _createLineSystem->Update();
}

void GameController::GameFieldOnAddBubble(Bubble* sender, Point position) {
    if (sender->IsBomb) {
        for (Bubble* b : _destroyChecker->GetBoomGroup(position, kBlastRadius)) {
            b->Dispose();
            if (_soundsPlay.alive()) {
                // Ends the fuse sound that GetNext started when the bomb was loaded.
                _soundsPlay->StopSound("bombFire");
                _soundsPlay->PlaySound("bomb");
            }
        }
        _fallBallChecker->Check();
        return;
    }
    std::vector<Bubble*> group;
    if (!_destroyChecker->CheckDestroy(*sender, group)) return;
    for (Bubble* b : group) {
        // Dispose raises its event at once, before the animation, so the field can let go of the
        // bubble before the floating check below looks for unsupported ones.
        b->Dispose();
        if (_soundsPlay.alive()) _soundsPlay->PlaySound("boom1");
    }
    _fallBallChecker->Check();
}

void GameController::MovedBubbleControllerOnStopMove(Bubble*, Point) {
    _movedBubbleController->SetNewBubble(_bubbleGenerator->GetNext());
}

void GameController::GameFieldOnGameOver() {
    // Only the first game over counts, so the end message and OnEndGame come once.
    if (ended_) return;
    ended_ = true;
    Deactivate();
    if (_messageEndGame.alive()) _messageEndGame->SetActive(true);
    char digits[24];
    // Pads to eight digits: a score of 1250 shows as 00001250.
    std::snprintf(digits, sizeof digits, "%08d", GameScore::Score);
    if (_scoreEndGame.alive()) _scoreEndGame->text = digits;
    OnEndGame.Invoke();
}

}  // namespace arcade
