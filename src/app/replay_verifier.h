#pragma once
// Plays a replay again headless and judges it: accepted when the match it plays here ends with the
// file's score and digest (and, for the shooters, its landing cells), refused with a reason otherwise.
// A shooter's replay whose throws this build's physics flies otherwise is played once more with each
// throw put on the cell the file names, checked by the game's rules (app/cell_lander.h); accepted when
// every throw keeps them and the match comes to the file's score. The verdict is one JSON line
// (bubbles-verify prints it).
#include <string>

#include "match/replay/replay_file.h"

namespace app {

struct ReplayVerdict {
    bool ok = false;
    std::string reason;  // malformed, version, mode, rules, score_mismatch, digest_mismatch, daily_seed
    std::string detail;
    std::string checked;     // shooters: "physics" (flown again) or "cells" (put on the file's cells)
    bubbles::Replay replay;  // as read
    bubbles::Replay played;  // what this run got (score, digest, frames, landings)
    std::string Line() const;
};

ReplayVerdict VerifyReplay(const std::string& text);

}  // namespace app
