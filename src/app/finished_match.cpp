/*
 * Works out the outcome of a finished match and holds it in a single static slot, where each new
 * match replaces the one before.
 */
#include "app/finished_match.h"

#include <filesystem>

#include "match/replay/replay_store.h"
#include "platform/prefs.h"

namespace app {
namespace {
std::optional<FinishedMatch>& Last() {
    static std::optional<FinishedMatch> last;
    return last;
}
}  // namespace

void KeepFinishedMatch(const bubbles::Replay& replay) {
    FinishedMatch done;
    done.replay = replay;
    // An online match's score rests on another device: it sets no best and goes to no leaderboard.
    const bool online = replay.mode == "online";
    if (!replay.practice && !online)
        done.best = bubbles::PersonalBests::Record(bubbles::PersonalBests::CurrentAccount(), replay.mode,
                                                   static_cast<int>(replay.score));
    const std::string prefs = platform::Prefs::Path();
    // Without a settings path there is no folder to store in, so storedPath stays empty and
    // nothing is announced.
    if (!prefs.empty()) {
        const bubbles::ReplayStore store(
            bubbles::ReplayStore::DefaultFolder(std::filesystem::path(prefs).parent_path().string()));
        done.storedPath = store.Save(replay);
        if (!done.storedPath.empty() && !online) bubbles::ReplayStore::Announce({done.storedPath, replay});
    }
    // Filled last, so readers get a complete outcome; a listener called by Announce above still
    // finds the previous match here.
    Last() = std::move(done);
}

const std::optional<FinishedMatch>& LastFinishedMatch() { return Last(); }
void ForgetFinishedMatch() { Last().reset(); }

}  // namespace app
