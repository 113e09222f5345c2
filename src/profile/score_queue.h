#pragma once
// The finished matches of one account that wait for the account service, kept in the stored settings
// until the service has answered, so a closed game or a device without network loses none. Per account:
// id + "ScoreQueue" holds the waiting match ids as a JSON array, oldest first, and
// id + "ScoreQueue." + matchId the replay text itself. Every change is written through at once.
#include <optional>
#include <string>
#include <vector>

namespace bubbles {

// The members of a replay the queue goes by.
struct ReplayIdentity {
    std::string matchId;    // 32 lowercase hex digits
    std::string accountId;  // empty for a guest's match (null in the file)
    std::string mode;
    long long score = 0;
    bool ownRules = false;  // played with command-line scene options (a start board, a bot, a script)
};

// Reads them from a replay text: a JSON object with "format" "bubbles-replay", a well-formed "matchId",
// "accountId" a string or null, a string "mode", an integer "score" and "options", when there, an object;
// nullopt otherwise.
std::optional<ReplayIdentity> ReadReplayIdentity(const std::string& replayText);

class ScoreQueue {
  public:
    // The waiting match ids of the account, oldest first.
    static std::vector<std::string> MatchIds(const std::string& accountId);
    // The kept replay text of a waiting match.
    static std::optional<std::string> Replay(const std::string& accountId, const std::string& matchId);
    // Keeps the replay at the end of the account's queue; a match already waiting keeps its place and
    // its first text. The replay is on disk before the list names it.
    static void Add(const std::string& accountId, const std::string& matchId, const std::string& replayText);
    // Forgets a match; the list stops naming it before its text goes.
    static void Remove(const std::string& accountId, const std::string& matchId);

  private:
    static void StoreIds(const std::string& accountId, const std::vector<std::string>& ids);
};

}  // namespace bubbles
