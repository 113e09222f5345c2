#pragma once
// The replays kept on the device, in the data folder's "replays" folder: the last kKeepLast matches and
// every match holding a personal best (an account's highest score of a mode). A replay is written to a
// temporary file and renamed into place, so a crash leaves the old set or the new one, never half a file.
//
// Finished matches are also announced to whoever listens (the leaderboard's submission queue):
// Subscribe once; the listener hears every scored match as it is stored (practice attempts are not
// announced), with the file it was stored in.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "match/replay/replay_file.h"

namespace bubbles {

struct StoredReplay {
    std::string path;
    Replay replay;
};

class ReplayStore {
  public:
    static constexpr std::size_t kKeepLast = 50;

    // The folder the game's replays are kept in (the data folder's "replays").
    static std::string DefaultFolder(const std::string& dataFolder);

    explicit ReplayStore(std::string folder) : folder_(std::move(folder)) {}
    const std::string& folder() const { return folder_; }

    // Writes the replay, then drops the ones neither among the last kKeepLast nor a best; the path
    // written, or empty (with a log line) when it could not be.
    std::string Save(const Replay& replay) const;
    // Every replay kept, newest first (files that cannot be read are left out).
    std::vector<StoredReplay> List() const;

    using Listener = std::function<void(const StoredReplay& stored)>;
    // Returns a token for Unsubscribe.
    static int Subscribe(Listener listener);
    static void Unsubscribe(int token);
    // Tells every listener of a stored, scored match.
    static void Announce(const StoredReplay& stored);

  private:
    void Prune() const;
    std::string folder_;
};

}  // namespace bubbles
