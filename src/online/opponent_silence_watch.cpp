/*
 * Gives the match a limited time to become ready. When that runs out, it leaves a note for the
 * next matchmaking and calls giveUp.
 */
#include "online/opponent_silence_watch.h"

#include <sstream>
#include <string>

#include "online/grid_generator_online.h"
#include "online/online_comeback.h"
#include "platform/log.h"

namespace bubbles {

void OpponentSilenceWatch::Start() {
    // Coming back, the match already ran and the other device answers with its state.
    if (RejoinTicket::rejoining) return;
    StartRoutine(Watch());
}

platform::Routine OpponentSilenceWatch::Watch() {
    co_await platform::Wait(greetingSec);
    if (GridGeneratorOnline::MatchReady()) co_return;
    std::ostringstream seconds;
    seconds << greetingSec;
    platform::Log("The opponent sent no board in " + seconds.str() + " s; looking for another match");
    // Set before giveUp, so matchmaking started from inside that call already finds it.
    createInstead_ = true;
    if (giveUp) giveUp();
}

bool OpponentSilenceWatch::TakeCreateInstead() {
    // Static, so it outlives the component that set it.
    const bool take = createInstead_;
    createInstead_ = false;
    return take;
}

}  // namespace bubbles
