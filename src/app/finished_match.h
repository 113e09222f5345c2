#pragma once
// What becomes of a recorded match when it ends: its personal best is taken (a daily practice attempt
// and an online match score none), it is kept in the data folder's replay store and announced to the
// store's listeners (an online match is not: the leaderboards do not take it).
// The end window reads the outcome back (best so far, "New best!", the file to watch).
#include <optional>
#include <string>

#include "match/replay/replay_file.h"
#include "profile/personal_bests.h"

namespace app {

struct FinishedMatch {
    bubbles::Replay replay;
    std::optional<bubbles::BestOutcome> best;  // none for a practice attempt
    std::string storedPath;                    // empty when it could not be kept
};

// Takes the match in; the replay store's folder is the one beside the stored settings (none while they
// live in memory only).
void KeepFinishedMatch(const bubbles::Replay& replay);
// The last match kept in this run.
const std::optional<FinishedMatch>& LastFinishedMatch();
void ForgetFinishedMatch();

}  // namespace app
