#pragma once
// Personal bests: each account's best score per game mode, kept in the stored settings beside its
// profile under "{accountId}Best_{mode}" (the running totals stay as they are).
#include <optional>
#include <string>
#include <vector>

namespace bubbles {

struct BestOutcome {
    std::optional<int> previous;  // the best before this match, if any
    int best = 0;                 // the best now
    bool beaten = false;          // this match set it ("New best!"); a first score above 0 counts
};

class PersonalBests {
  public:
    // The modes in the order the profile screen lists them.
    static const std::vector<std::string>& Modes();
    static std::optional<int> Best(const std::string& accountId, const std::string& mode);
    // Takes a finished match's score into the account's bests.
    static BestOutcome Record(const std::string& accountId, const std::string& mode, int score);
    // The account whose bests the current profile shows ("Guest" when nobody signed in).
    static std::string CurrentAccount();
};

}  // namespace bubbles
