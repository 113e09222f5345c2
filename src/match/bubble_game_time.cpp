/*
 * Runs the match countdown as a routine that takes one second off _timeGame per pass, prints it
 * and waits, then ends the match through BubbleGlobalGameState once nothing is left. StopTime
 * listens to the same end event, so an end raised elsewhere stops the clock too. An unlimited
 * match starts no routine from Init.
 */
#include "match/bubble_game_time.h"

#include <cstdio>

#include "match/bubble_global_game_state.h"
#include "platform/prefs.h"

namespace bubbles {

void BubbleGameTime::Start() {
    Init();
    // Init has already run the countdown's first pass, so the length set here replaces what that
    // pass left.
    GetGameTime();
    if (BubbleGlobalGameState::Instance.alive())
        endGame_ = BubbleGlobalGameState::Instance->OnEndGame.Subscribe(this, &BubbleGameTime::StopTime);
}

void BubbleGameTime::Init() {
    if (IsUnlimitTime) {
        timeShown_ = false;
        if (TimeOutPut.alive()) TimeOutPut->SetEnabled(false);
        return;
    }
    StartRoutine(StartGameTime());
}

void BubbleGameTime::GetGameTime() {
    if (fixedLength) {
        _timeGame = *fixedLength;
        return;
    }
    if (!platform::Prefs::HasKey("bubbleTime")) {
        _timeGame = 60.0f;
    } else {
        switch (platform::Prefs::GetInt("bubbleTime")) {
            case 0:
                _timeGame = 60.0f;
                break;
            case 1:
                _timeGame = 120.0f;
                break;
            case 2:
                _timeGame = 300.0f;
                break;
            // Another stored value leaves _timeGame as it was.
            default:
                break;
        }
    }
    PrintCurrentTime(_timeGame);
}

void BubbleGameTime::PrintCurrentTime(float time) {
    const int t = static_cast<int>(time);
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", t / 60, t % 60);
    shownText_ = text;
    if (TimeOutPut.alive()) TimeOutPut->text = shownText_;
}

void BubbleGameTime::StopTime() { StopAllRoutines(); }

void BubbleGameTime::ContinueTime() { StartRoutine(StartGameTime()); }

platform::Routine BubbleGameTime::StartGameTime() {
    while (true) {
        if (!(_timeGame > 0.0f)) {
            if (BubbleGlobalGameState::Instance.alive()) BubbleGlobalGameState::Instance->SetEndGame();
            co_return;
        }
        // Taken before the wait: with 1 left it prints 0:00, and the end follows a second later.
        _timeGame -= 1.0f;
        PrintCurrentTime(_timeGame);
        co_await platform::Wait(1.0f);
    }
}

}  // namespace bubbles
